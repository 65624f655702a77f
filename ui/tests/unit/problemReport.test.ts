import { describe, expect, it } from 'vitest';
import { buildReportMailto, supportAddress, systemText } from '../../src/lib/problemReport';
import { pageDefines } from '../../build-settings/defines';

const body = (v: string, os: string) =>
  `App%20version%3A%20${v}%0AOS%3A%20${os}%0A%0AWhat%20happened%3A%0A%0AWhat%20I%20expected%3A%0A%0A` +
  'Steps%20to%20reproduce%3A%0A%0A%5BAttach%20screenshot%20if%20relevant%5D';

describe('buildReportMailto', () => {
  it('writes the exact address: subject and ten body lines, percent-encoded', () => {
    const cases = [
      { version: '0.1.0', system: 'UA x', v: '0.1.0', os: 'UA%20x' },
      { version: '', system: 'UA x', v: '0.1.0', os: 'UA%20x' },
      { version: '2.3.4', system: 'Mozilla/5.0 (X11; Linux)', v: '2.3.4', os: 'Mozilla%2F5.0%20(X11%3B%20Linux)' },
      { version: '1.0.0', system: 'a&b=c?d#e', v: '1.0.0', os: 'a%26b%3Dc%3Fd%23e' },
    ];
    for (const c of cases) {
      expect(buildReportMailto(c.version, c.system, 'help@example.invalid')).toBe(
        `mailto:help@example.invalid?subject=Tallyvane%20Bug%20Report%20-%20v${c.v}&body=${body(c.v, c.os)}`,
      );
    }
  });

  it('decodes back to the ten lines, the empty ones kept and no line feed at the end', () => {
    const url = new URL(buildReportMailto('0.1.0', 'UA x'));
    expect(url.protocol).toBe('mailto:');
    expect(url.pathname).toBe(supportAddress);
    const lines = decodeURIComponent(url.search.split('&body=')[1]).split('\n');
    expect(lines).toEqual([
      'App version: 0.1.0', 'OS: UA x', '', 'What happened:', '', 'What I expected:', '',
      'Steps to reproduce:', '', '[Attach screenshot if relevant]',
    ]);
  });

  it('names the system by user agent, then platform, then "Unknown"', () => {
    const cases = [
      { nav: { userAgent: 'UA', platform: 'Linux' }, want: 'UA' },
      { nav: { userAgent: '', platform: 'Linux x86_64' }, want: 'Linux x86_64' },
      { nav: { userAgent: '', platform: '' }, want: 'Unknown' },
      { nav: {}, want: 'Unknown' },
    ];
    for (const c of cases) expect(systemText(c.nav)).toBe(c.want);
  });
});

describe('support address build setting', () => {
  it('defaults to the reserved domain and refuses anything but a plain address', () => {
    expect(supportAddress).toBe('support@tallyvane.invalid');
    expect(pageDefines({})).toEqual({ __TALLYVANE_SUPPORT_EMAIL__: '"support@tallyvane.invalid"' });
    expect(pageDefines({ TALLYVANE_SUPPORT_EMAIL: ' help@example.com ' })).toEqual({
      __TALLYVANE_SUPPORT_EMAIL__: '"help@example.com"',
    });
    for (const bad of ['a@b.c?cc=x@y.z', 'a@b.c,x@y.z', 'a b@c.d', 'a@b.c&body=x', 'a%40b@c.d', 'nobody']) {
      expect(() => pageDefines({ TALLYVANE_SUPPORT_EMAIL: bad })).toThrow(/not a plain e-mail address/);
    }
  });
});
