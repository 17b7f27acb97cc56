// Standard Base64 of bytes for the host's export operation. Built in slices so that a large
// file never spreads more arguments into one call than the engine allows.

export const BASE64_CHUNK_BYTES = 32_768;

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let start = 0; start < bytes.length; start += BASE64_CHUNK_BYTES) {
    const chunk = bytes.subarray(start, start + BASE64_CHUNK_BYTES);
    binary += String.fromCharCode(...chunk);
  }
  return btoa(binary);
}
