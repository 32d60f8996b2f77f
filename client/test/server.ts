// The mock service of the client tests; tests add handlers with server.use(...).
import { setupServer } from 'msw/node';

export const server = setupServer();
