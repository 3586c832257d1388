"""Serves a built page folder on 127.0.0.1 as a static host should: each file's
precompressed copy (.br, else .gz) when the browser accepts it, with
Content-Encoding and Vary; ETags from the content, answered with 304; and
Cache-Control: no-cache, so a browser always asks and a new build arrives.

Usage: python3 serve.py FOLDER PORT   (PORT 0: any free port; tools/web/serve.sh)
"""
import hashlib
import http.server
import os
import sys

TYPES = {
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.js': 'text/javascript',
    '.ico': 'image/x-icon',
}
# Content-Encoding names of the precompressed copies, best first.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


class Handler(http.server.SimpleHTTPRequestHandler):
    # Persistent connections, as hosts have them.
    protocol_version = 'HTTP/1.1'
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    etags = {}  # (path, mtime, size) -> ETag

    def etag(self, path, st):
        key = (path, st.st_mtime_ns, st.st_size)
        if key not in self.etags:
            with open(path, 'rb') as f:
                self.etags[key] = '"%s"' % hashlib.sha256(f.read()).hexdigest()[:32]
        return self.etags[key]

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            # The folder's page, or the listing and redirects of the base class.
            index = os.path.join(path, 'index.html')
            if not self.path.split('?', 1)[0].endswith('/') or not os.path.isfile(index):
                return super().send_head()
            path = index
        if not os.path.isfile(path):
            return super().send_head()
        accepted = {e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')}
        encoding, sent = None, path
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                encoding, sent = name, path + suffix
                break
        try:
            f = open(sent, 'rb')
        except OSError:
            self.send_error(404, 'File not found')
            return None
        st = os.fstat(f.fileno())
        tag = self.etag(sent, st)
        if tag in (t.strip() for t in self.headers.get('If-None-Match', '').split(',')):
            f.close()
            self.send_response(304)
            self.send_header('ETag', tag)
            self.send_header('Cache-Control', 'no-cache')
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Length', str(st.st_size))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('ETag', tag)
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        return f


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        host, port = server.server_address[:2]
        print(f'Serving {folder} on {host} port {port} (http://{host}:{port}/)', flush=True)
        server.serve_forever()


if __name__ == '__main__':
    main()
