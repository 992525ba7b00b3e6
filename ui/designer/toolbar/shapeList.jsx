// The shapes of the two pick-lists, with their labels and icons.
import {
  Circle, Gem, Heart, Hexagon, Square, Star, Triangle,
} from 'lucide-react';

function PentagonIcon({ size = 16 }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2"
      strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      <path d="M12 2L2 9.5l3.8 12h12.4l3.8-12z" />
    </svg>
  );
}

export const SHAPE_LIST = Object.freeze([
  { key: 'rect', shapeLabel: 'Square / Rectangle', photoLabel: 'Rectangle', Icon: Square },
  { key: 'circle', shapeLabel: 'Circle / Oval', photoLabel: 'Circle / Oval', Icon: Circle },
  { key: 'triangle', shapeLabel: 'Triangle', photoLabel: 'Triangle', Icon: Triangle },
  { key: 'star', shapeLabel: 'Star Shape', photoLabel: 'Star Shape', Icon: Star },
  { key: 'hexagon', shapeLabel: 'Hexagon', photoLabel: 'Hexagon', Icon: Hexagon },
  { key: 'pentagon', shapeLabel: 'Pentagon', photoLabel: 'Pentagon', Icon: PentagonIcon },
  { key: 'diamond', shapeLabel: 'Diamond / Gem', photoLabel: 'Diamond / Gem', Icon: Gem },
  { key: 'heart', shapeLabel: 'Heart Vector', photoLabel: 'Heart Vector', Icon: Heart },
]);
