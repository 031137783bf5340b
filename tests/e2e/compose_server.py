#!/usr/bin/env python3
"""A stand-in for the service's compose page, on 127.0.0.1 only.

GET /compose?url=LINK&text=TEXT&via=LINK shows a form whose textarea holds TEXT and has the
focus; its submit button follows it. POST /post appends the submitted text, as a JSON string,
to the log file named on the command line, one line per post, and answers with a page titled
"Posted"; a text holding "[stays]" is answered with 204 No Content instead, so that the compose
page stays as it was, as a service's page may after a submit that did nothing.

Usage: compose_server.py PORT_FILE LOG_FILE   (writes the chosen port to PORT_FILE)
"""
import html
import json
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>Compose - {title}</title></head>
<body><form method="post" action="/post">
<textarea name="text" autofocus rows="4" cols="60">{text}</textarea>
<button type="submit">Post</button>
</form></body></html>
"""

DONE = """<!doctype html>
<html><head><meta charset="utf-8"><title>Posted</title></head><body><p>Posted.</p></body></html>
"""


class Handler(BaseHTTPRequestHandler):
    log_path = ""

    def _send(self, body):
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        parts = urlsplit(self.path)
        if parts.path != "/compose":
            self.send_error(404)
            return
        query = parse_qs(parts.query, keep_blank_values=True, encoding="utf-8", errors="strict")
        text = query.get("text", [""])[0]
        self._record("opened", text)
        self._send(PAGE.format(title=html.escape(text[:20]), text=html.escape(text)))

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("ascii")
        text = parse_qs(body, keep_blank_values=True, encoding="utf-8")["text"][0]
        # Browsers submit textarea line ends as CR LF.
        self._record("posted", text.replace("\r\n", "\n"))
        if "[stays]" in text:
            self.send_response(204)
            self.end_headers()
            return
        self._send(DONE)

    def _record(self, kind, text):
        with open(self.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps({"kind": kind, "text": text}, ensure_ascii=False) + "\n")

    def log_message(self, *args):
        pass


def main():
    port_file, log_file = sys.argv[1], sys.argv[2]
    Handler.log_path = log_file
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
