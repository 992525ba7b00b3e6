// The plug-in operations the access grants let the page call; any other "plugin:" call
// is refused with "Command <operation> not allowed by ACL" before a plug-in runs.
const GRANTED = {
  app: 'bundle_type identifier name register_listener remove_listener supports_multiple_windows webhost_version version',
  event: 'emit emit_to listen unlisten',
  image: 'from_bytes from_path new rgba size',
  menu:
    'append create_default get insert is_checked is_enabled items new popup prepend remove remove_at set_accelerator ' +
    'set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu set_as_windows_menu_for_nsapp set_checked ' +
    'set_enabled set_icon set_text text',
  path: 'basename dirname extname is_absolute join normalize resolve resolve_directory',
  resources: 'close',
  tray:
    'get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu ' +
    'set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible',
  webview: 'get_all_webviews internal_toggle_devtools webview_position webview_size',
  window:
    'activity_name available_monitors current_monitor cursor_position get_all_windows inner_position inner_size ' +
    'internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled is_focused is_fullscreen ' +
    'is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible monitor_from_point ' +
    'outer_position outer_size primary_monitor scale_factor scene_identifier theme title',
  dialog: 'message open save',
  fs:
    'exists mkdir open read_dir read_file read_text_file read_text_file_lines read_text_file_lines_next remove ' +
    'write write_file write_text_file scope-app-index scope-app-recursive',
  opener: 'open_path open_url reveal_item_in_dir',
  os: 'arch exe_extension family locale os_type platform version',
  photo: 'crop open small',
  shell: 'open',
  updater: 'check download download_and_install install',
};

export const grantedOperations = new Set(
  Object.entries(GRANTED).flatMap(([namespace, commands]) =>
    commands.split(' ').map((command) => `plugin:${namespace}|${command}`),
  ),
);
