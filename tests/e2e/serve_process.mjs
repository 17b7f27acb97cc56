// The serve-mode process as tests start it: its first output line announces the address.

// The first line the child writes to standard output; rejects when it exits before.
export function firstLine(child) {
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const end = text.indexOf('\n');
      if (end >= 0) resolve(text.slice(0, end));
    });
    child.once('exit', (code) => reject(new Error(`serve mode exited with ${code}`)));
  });
}
