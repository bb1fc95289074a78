// Lighthouse's scores of a page, in Chromium launched as the page tests
// launch it (bench/web_site.mjs reports them for the site).
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

import { launch } from './harness.mjs';

// The title and score (0 to 100) of each category Lighthouse rates, for a
// phone (the default) or a desktop, and the cumulative layout shift.
export async function lighthouseScores(chromium, url, desktop = false) {
  const { browser, close } = await launch(chromium);
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const result = await lighthouse(url, { port, output: 'json', logLevel: 'error' },
                                    desktop ? desktopConfig : undefined);
    const scores = Object.values(result.lhr.categories)
        .map((category) => ({ title: category.title, score: Math.round(category.score * 100) }));
    const shift = result.lhr.audits['cumulative-layout-shift'].numericValue;
    return { scores, shift };
  } finally {
    await close();
  }
}
