"""Serves downloads for the download tests on 127.0.0.1; prints its port first.

  /page              a plain page to start downloads from
  /file/NAME?body=B  200 with B as an attachment named NAME
  /cut/NAME          announces 100000 bytes, sends 5000 and closes
  /cut10/NAME        the same as an HTTP/1.0 answer, whose end the engine does not check
  /hold/NAME         sends 5000 bytes of an unknown length, then waits for the client to go
  /frame/NAME?body=B a page whose frame loads /file/NAME?body=B
"""
import http.server
import sys
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def attachment(self, name, length=None):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Disposition",
                         "attachment; filename*=UTF-8''" + urllib.parse.quote(name))
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.end_headers()

    def page(self, html):
        body = html.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        kind, _, name = url.path.lstrip("/").partition("/")
        name = urllib.parse.unquote(name)
        body = urllib.parse.parse_qs(url.query).get("body", [""])[0].encode()
        if kind == "file":
            self.attachment(name, len(body))
            self.wfile.write(body)
        elif kind in ("cut", "cut10"):
            if kind == "cut10":
                self.protocol_version = "HTTP/1.0"
            self.attachment(name, 100000)
            self.wfile.write(b"x" * 5000)
            self.wfile.flush()
            self.close_connection = True
        elif kind == "hold":
            self.attachment(name)
            self.close_connection = True
            self.wfile.write(b"x" * 5000)
            self.wfile.flush()
            self.rfile.read()  # until the client goes away
        elif kind == "frame":
            src = "/file/" + urllib.parse.quote(name) + "?" + url.query
            self.page('<!doctype html><iframe src="%s"></iframe>' % src)
        else:
            self.page("<!doctype html><title>downloads</title>")

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
