// An in-memory stand-in for the desktop host behind `window.__PLIX_HOST__`, for unit
// tests: the page module runs unchanged over it, arguments and answers cross as JSON,
// and it grants, scopes and refuses as the host does, with the host's texts.
import { base64ToBytes, bytesToBase64 } from './base64.js';
import { createFakeFileTree } from './fakeFileTree.js';
import { createFileScope } from './fileScope.js';
import { grantedOperations } from './grantedOperations.js';
import * as syntax from './pathSyntax.js';

const ADDRESS_PATTERNS = [/^mailto:/, /^tel:/, /^http:\/\//, /^https:\/\//];

function decodeUtf8(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new Error('stream did not contain valid UTF-8');
  }
}

function textLines(text) {
  const lines = text.split('\n').map((line) => (line.endsWith('\r') ? line.slice(0, -1) : line));
  if (lines[lines.length - 1] === '') lines.pop();
  return lines;
}

function jsonCopy(value) {
  return value === undefined ? null : JSON.parse(JSON.stringify(value));
}

function answerOf(queue) {
  return queue.length > 0 ? queue.shift() : undefined;
}

export function createFakeHost(options = {}) {
  const homeDir = options.homeDir ?? '/home/user';
  const folders = {
    Document: options.documentDir ?? `${homeDir}/Documents`,
    Temp: options.tempDir ?? '/tmp',
    AppData: options.appDataDir ?? `${homeDir}/.local/share/com.velka.plix-id-webhost`,
    Home: homeDir,
    Desktop: `${homeDir}/Desktop`,
    Download: `${homeDir}/Downloads`,
    Picture: `${homeDir}/Pictures`,
  };
  folders.AppLocalData = folders.AppData;

  const tree = createFakeFileTree();
  for (const folder of [folders.Home, folders.Document, folders.Temp, folders.AppData]) tree.files.mkdir(folder);
  for (const [path, content] of Object.entries(options.files ?? {})) tree.files.write(path, content);

  const scope = createFileScope({
    roots: [folders.Document, folders.Temp, folders.AppData],
    realPath: tree.realPath,
  });

  const fake = {
    files: tree.files,
    documentDir: folders.Document,
    tempDir: folders.Temp,
    appDataDir: folders.AppData,
    homeDir,
    /** Answers for the next dialogs, in order: true/false (or "Yes"/"No") for ask, a path, paths or null for open and save. */
    dialogAnswers: [...(options.dialogAnswers ?? [])],
    /** Alerts shown: { message, title, kind }. */
    messages: [],
    /** Yes/no questions asked: { message, title, kind, answer }. */
    questions: [],
    /** Open and save dialogs shown: { type: "open" | "save", options }. */
    dialogs: [],
    /** What the opener handed to the system: { kind: "url" | "path" | "reveal", target }. */
    opened: [],
    /** Host commands called: { command, args }. */
    hostCalls: [],
    /** Plug-in operations called (refused ones too): { operation, args }. */
    pluginCalls: [],
    setHostCommand(name, handler) {
      hostCommands[name] = handler;
    },
    /** Replaces one plug-in operation, e.g. to make a write fail; the handler may throw a text. */
    setPluginOperation(operation, handler) {
      pluginOverrides[operation] = handler;
    },
    invoke,
  };

  function inScope(path) {
    return scope.check(path);
  }

  // Removing acts on a link itself, not on what it points to, so the scope asks about the
  // link's own place, as the host does.
  function entryInScope(path) {
    return scope.check(path, { keepLast: true });
  }

  function pick(answer, asFolder) {
    for (const path of [answer].flat()) {
      if (asFolder) scope.addPickedFolder(path);
      else scope.addPickedFile(path);
    }
  }

  function openerPath(path) {
    if (typeof path !== 'string' || path.includes('\0') || !syntax.isAbsolute(path)) {
      throw new Error(`Not allowed to open path ${path}`);
    }
    return path;
  }

  const plugins = {
    'plugin:fs|exists': ({ path }) => tree.operations.exists(inScope(path)),
    'plugin:fs|mkdir': ({ path, options: opts }) => tree.operations.mkdir(inScope(path), Boolean(opts?.recursive)),
    'plugin:fs|read_dir': ({ path }) => tree.operations.readDir(inScope(path)),
    'plugin:fs|read_file': ({ path }) => bytesToBase64(tree.operations.readBytes(inScope(path))),
    'plugin:fs|read_text_file': ({ path }) => decodeUtf8(tree.operations.readBytes(inScope(path))),
    'plugin:fs|read_text_file_lines': ({ path }) => textLines(decodeUtf8(tree.operations.readBytes(inScope(path)))),
    'plugin:fs|write_file': ({ path, data }) => {
      const target = inScope(path);
      if (typeof data !== 'string') throw new Error('invalid args `data`: expected base64 text');
      tree.operations.writeBytes(target, base64ToBytes(data));
    },
    'plugin:fs|write_text_file': ({ path, data }) => tree.operations.writeBytes(inScope(path), new TextEncoder().encode(data)),
    'plugin:fs|remove': ({ path, options: opts }) => tree.operations.remove(entryInScope(path), Boolean(opts?.recursive)),

    'plugin:path|resolve_directory': ({ directory }) => {
      if (!(directory in folders)) throw new Error(`unknown folder: ${directory}`);
      return folders[directory];
    },
    'plugin:path|join': ({ paths }) => syntax.join(...paths),
    'plugin:path|normalize': ({ path }) => syntax.normalize(path),
    'plugin:path|resolve': ({ paths }) => syntax.resolveAbsolute(homeDir, ...paths),
    'plugin:path|dirname': ({ path }) => syntax.dirname(path),
    'plugin:path|extname': ({ path }) => syntax.extname(path),
    'plugin:path|basename': ({ path, ext }) => syntax.basename(path, ext),
    'plugin:path|is_absolute': ({ path }) => syntax.isAbsolute(path),

    'plugin:dialog|message': ({ message, title, kind, buttons = 'Ok' }) => {
      if (buttons === 'Ok') {
        fake.messages.push({ message, title, kind });
        return 'Ok';
      }
      const answer = answerOf(fake.dialogAnswers);
      const yes = answer === true || answer === 'Yes' || answer === 'Ok';
      fake.questions.push({ message, title, kind, answer: yes });
      if (buttons === 'OkCancel') return yes ? 'Ok' : 'Cancel';
      return yes ? 'Yes' : 'No';
    },
    'plugin:dialog|open': (args) => {
      fake.dialogs.push({ type: 'open', options: args });
      const answer = answerOf(fake.dialogAnswers) ?? null;
      if (answer !== null) pick(answer, Boolean(args.directory));
      return answer;
    },
    'plugin:dialog|save': (args) => {
      fake.dialogs.push({ type: 'save', options: args });
      const answer = answerOf(fake.dialogAnswers) ?? null;
      if (answer !== null) pick(answer, false);
      return answer;
    },

    'plugin:opener|open_url': ({ url }) => {
      if (typeof url !== 'string' || !ADDRESS_PATTERNS.some((pattern) => pattern.test(url))) {
        throw new Error(`Not allowed to open url ${url}`);
      }
      fake.opened.push({ kind: 'url', target: url });
    },
    'plugin:opener|open_path': ({ path }) => void fake.opened.push({ kind: 'path', target: openerPath(path) }),
    'plugin:opener|reveal_item_in_dir': ({ path }) => void fake.opened.push({ kind: 'reveal', target: openerPath(path) }),
  };
  const pluginOverrides = {};

  // The host's file commands need no grant, but ask the same file-system scope as the
  // plug-in, as the host does.
  const hostCommands = {
    save_file: ({ path, content }) => tree.operations.writeBytes(inScope(path), Uint8Array.from(content)),
    save_text_file: ({ path, content }) => tree.operations.writeBytes(inScope(path), new TextEncoder().encode(content)),
    read_text_file: ({ path }) => decodeUtf8(tree.operations.readBytes(inScope(path))),
    reveal_in_folder: () => null,
    open_browser_url: () => null,
    install_downloaded_exe: () => null,
    download_and_run_installer: () => null,
  };

  function runPlugin(operation, args) {
    fake.pluginCalls.push({ operation, args });
    if (!grantedOperations.has(operation)) throw new Error(`Command ${operation} not allowed by ACL`);
    const handler = pluginOverrides[operation] ?? plugins[operation];
    if (!handler) throw new Error(`${operation} is not supported on this platform`);
    return handler(args, fake);
  }

  function runHostCommand(command, args) {
    fake.hostCalls.push({ command, args });
    const handler = hostCommands[command];
    if (!handler) throw new Error(`Command ${command} not found`);
    return handler(args, fake);
  }

  async function invoke(command, args = {}) {
    const sent = jsonCopy(args);
    await Promise.resolve(); // answers always come later, never within the call
    try {
      const run = command.startsWith('plugin:') ? runPlugin : runHostCommand;
      return jsonCopy(await run(command, sent));
    } catch (error) {
      // The bridge carries one error text, never an object.
      throw error instanceof Error ? error.message : String(error);
    }
  }

  return fake;
}
