// The page loads without a word in the console: its WebAssembly comes from
// the bytes inlined in it, with no request the page's Content-Security-Policy
// refuses, from disk and from a static server alike.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launch, serveFolder } from './browser.js';
import { openPage, pagePath, waitForText, TEST_TIMEOUT } from './game_page.js';

for (const from of ['disk', 'a static server']) {
  test(`from ${from} the page asks for nothing but itself and logs no error`, { timeout: TEST_TIMEOUT }, async () => {
    const browser = await launch({ hasTouch: true });
    const server = from === 'disk' ? null : await serveFolder(path.dirname(pagePath()));
    try {
      const page = await openPage(browser, { url: server?.url(path.basename(pagePath())) });
      await waitForText(page, 'Instructions (Y/n)?:');
      await page.waitFor(() => document.querySelectorAll('#pad button').length === 2);
      assert.deepEqual(page.requests, [page.url()]);
      assert.deepEqual(page.console.filter((entry) => entry.level === 'error' || entry.level === 'warning'), []);
      assert.deepEqual(page.errors, []);
    } finally {
      await server?.close();
      await browser.close();
    }
  });
}
