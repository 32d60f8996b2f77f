/// <reference types="vitest/config" />
import { defineConfig } from 'vite';

// Build-time settings of the client, fixed when it is built.
const DEFAULT_SERVICE_ADDRESS = process.env.DEFAULT_SERVICE_ADDRESS ?? 'http://127.0.0.1:8000';
const FEEDBACK_ADDRESS = process.env.FEEDBACK_ADDRESS ?? 'feedback@korvane.example';

export default defineConfig({
  root: 'client',
  publicDir: 'public',
  base: '/',
  define: {
    __DEFAULT_SERVICE_ADDRESS__: JSON.stringify(DEFAULT_SERVICE_ADDRESS),
    __FEEDBACK_ADDRESS__: JSON.stringify(FEEDBACK_ADDRESS),
  },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: false,
    target: 'es2020',
  },
  test: {
    root: '.',
    environment: 'happy-dom',
    include: ['client/**/*.test.{ts,tsx}'],
    setupFiles: ['client/test/setup.ts'],
  },
});
