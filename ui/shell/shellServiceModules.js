// The modules of the root's services (shellServices.js), gathered so that they load as one
// request from the start script.
export * as templateCatalogue from './templateCatalogue.js';
export * as templateServer from './templateServer.js';
export * as updateCheck from './updateCheck.js';
export * as projectState from './projectState.js';
export { refocusAfterAlert } from './refocusAfterAlert.js';
export * as startupWork from './startupWork.js';
