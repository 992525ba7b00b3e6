// The child-process plug-in. The grants refuse running programs, so the designer's font
// listing always ends in the refusal "Command plugin:shell|execute not allowed by ACL"
// and keeps the fonts it has; the call is still made so that the refusal is the host's.
import { invokeBridge } from './bridge.js';

export function execute(program, args = []) {
  return invokeBridge('plugin:shell|execute', { program: String(program), args: args.map(String) });
}
