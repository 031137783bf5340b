#!/usr/bin/env python3
"""A stand-in for the service's compose page, on 127.0.0.1 only.

GET /compose?url=LINK&text=TEXT&via=LINK shows a form whose textarea holds TEXT and has the
focus; its submit button follows it. GET /late/compose answers the same 4 s late, as a slow
site does. GET /watched/compose is the same form, which also records each key it receives (kind
"key"), each focus and blur of its window and its textarea (kinds "focus" and "blur", the text
naming which), and its textarea's caret and selection each time they change (kind "caret",
"START END LENGTH"). GET /mail is a tab of the user's: each key it receives is recorded (kind "key"),
and each time it comes back into view it retitles itself "(1) Mail", "(2) Mail"..., as mail
pages do when something arrives. A compose page for a text holding "[signed out]" sends the
browser on to a sign-in page on another site (http://localhost:PORT/signin, the same server under another host name), as a
service does for a user who is signed out; that page records each key it receives, as /mail
does. POST /post appends the submitted text, as a JSON string,
to the log file named on the command line, one line per post, and answers with a page titled
"Posted"; a text holding "[stays]" is answered with 204 No Content instead, so that the compose
page stays as it was, as a service's page may after a submit that did nothing; one holding
"[same title]" is sent on to /posted, a page without a form under the compose page's own title,
as a service's page may be after a submit that did post.

Usage: compose_server.py PORT_FILE LOG_FILE   (writes the chosen port to PORT_FILE)
"""
import html
import json
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlencode, urlsplit

PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>Compose - {title}</title></head>
<body><form method="post" action="/post">
<textarea name="text" autofocus rows="4" cols="60">{text}</textarea>
<button type="submit">Post</button>
</form></body></html>
"""

MAIL = """<!doctype html>
<html><head><meta charset="utf-8"><title>Mail</title></head>
<body><textarea autofocus rows="4" cols="60"></textarea>
<script>
document.addEventListener("keydown", e => fetch("/key?k=" + encodeURIComponent(e.key)));
let unread = 0;
document.addEventListener("visibilitychange", () => {
  if (!document.hidden) setTimeout(() => { document.title = "(" + ++unread + ") Mail"; }, 500);
});
</script></body></html>
"""

WATCH = """<script>
const say = (kind, text) => fetch("/event?kind=" + kind + "&text=" + encodeURIComponent(text));
const area = document.querySelector("textarea");
for (const [target, name] of [[window, "window"], [area, "textarea"]]) {
  target.addEventListener("focus", () => say("focus", name));
  target.addEventListener("blur", () => say("blur", name));
}
document.addEventListener("keydown", e => say("key", e.key));
let caret = "";
setInterval(() => {
  const now = area.selectionStart + " " + area.selectionEnd + " " + area.value.length;
  if (now !== caret) say("caret", caret = now);
}, 50);
</script>
"""

SIGNIN = """<!doctype html>
<html><head><meta charset="utf-8"><title>Sign in</title></head>
<body><form method="post" action="/signin"><input name="user" autofocus>
<button type="submit">Sign in</button></form>
<script>
document.addEventListener("keydown", e => fetch("/key?k=" + encodeURIComponent(e.key)));
</script></body></html>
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
        query = parse_qs(parts.query, keep_blank_values=True, encoding="utf-8", errors="strict")
        if parts.path == "/mail":
            self._send(MAIL)
            return
        if parts.path == "/signin":
            self._send(SIGNIN)
            return
        if parts.path == "/compose" and "[signed out]" in query.get("text", [""])[0]:
            self._record("opened", query.get("text", [""])[0])
            self.send_response(302)
            self.send_header("Location", "http://localhost:%d/signin" % self.server.server_address[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if parts.path == "/key":
            self._record("key", query.get("k", [""])[0])
            self._send("")
            return
        if parts.path == "/event":
            self._record(query.get("kind", [""])[0], query.get("text", [""])[0])
            self._send("")
            return
        if parts.path == "/posted":
            text = query.get("text", [""])[0]
            self._send(DONE.replace("<title>Posted</title>", "<title>Compose - %s</title>" % html.escape(text[:20])))
            return
        if parts.path not in ("/compose", "/late/compose", "/watched/compose"):
            self.send_error(404)
            return
        text = query.get("text", [""])[0]
        self._record("opened", text)
        if parts.path == "/late/compose":
            time.sleep(4)
        page = PAGE.format(title=html.escape(text[:20]), text=html.escape(text))
        if parts.path == "/watched/compose":
            page = page.replace("</body>", WATCH + "</body>")
        self._send(page)

    def do_POST(self):
        if self.path == "/signin":
            self._record("signed in", "")
            self._send(SIGNIN)
            return
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("ascii")
        text = parse_qs(body, keep_blank_values=True, encoding="utf-8")["text"][0]
        # Browsers submit textarea line ends as CR LF.
        self._record("posted", text.replace("\r\n", "\n"))
        if "[stays]" in text:
            self.send_response(204)
            self.end_headers()
            return
        if "[same title]" in text:
            self.send_response(303)
            self.send_header("Location", "/posted?" + urlencode({"text": text}))
            self.send_header("Content-Length", "0")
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
