// A static server for the browser build on 127.0.0.1 (scripts/web-serve, scripts/web-test):
// only files under the folder it is given, with the types the page needs.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
};

// Resolves to the server's address once it listens (port 0: a free one).
function serve(dir, port) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
  let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.resolve(root, '.' + rel);
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  fs.readFile(file, (err, body) => {
    if (err) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store'});
    res.end(body);
  });
});
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () =>
    resolve({server, url: `http://127.0.0.1:${server.address().port}/`})));
}

module.exports = {serve};
if (require.main === module) {
  serve(process.argv[2] || '.', Number(process.argv[3] || 8080)).then(({url}) =>
    console.log(`web-serve: ${url} serves ${path.resolve(process.argv[2] || '.')}`));
}
