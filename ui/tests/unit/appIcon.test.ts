import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { appIconFile, appIconSize } from '../../build-settings/appIcon';

// The header of a PNG file: the signature, then the IHDR chunk with width, height, bit depth
// and colour type (6 is RGBA).
function pngHeader(bytes: Buffer) {
  return {
    signature: bytes.subarray(0, 8).toString('hex'),
    chunk: bytes.subarray(12, 16).toString('latin1'),
    width: bytes.readUInt32BE(16),
    height: bytes.readUInt32BE(20),
    bitDepth: bytes[24],
    colourType: bytes[25],
  };
}

describe('application icon', () => {
  it('is rendered from the drawing as a 1024-pixel square PNG with 8-bit RGBA', () => {
    expect(appIconSize).toBe(1024);
    expect(pngHeader(readFileSync(appIconFile))).toEqual({
      signature: '89504e470d0a1a0a', chunk: 'IHDR', width: 1024, height: 1024, bitDepth: 8, colourType: 6,
    });
  });
});
