# Reads a mail file back with Python's email package: the headers as a reader shows them
# (encoded words decoded, the recipient's name and address apart), the lines of the plain
# part and the paragraphs of the HTML part as plain text, one a line, each part in the
# charset it declares.
import email
import html
import re
import sys
from email import policy

with open(sys.argv[1], "rb") as f:
    message = email.message_from_bytes(f.read(), policy=policy.default)
lines = []
to = message["To"]
lines.append("To=" + str(to))
for address in (to.addresses if to is not None else ()):
    lines.append("ToName=" + address.display_name)
    lines.append("ToAddress=" + address.addr_spec)
lines.append("From=" + str(message["From"]))
lines.append("Subject=" + str(message["Subject"]))
lines.append("Date=" + str(message["Date"]))
for part in message.walk():
    kind = part.get_content_type()
    if kind not in ("text/plain", "text/html"):
        continue
    charset = part.get_content_charset()
    text = part.get_payload(decode=True).decode(charset)
    if kind == "text/plain":
        lines.append("PlainCharset=" + charset)
        for line in text.replace("\r\n", "\n").rstrip("\n").split("\n"):
            lines.append("L=" + line)
        continue
    lines.append("Charset=" + charset)
    body = text.split("<BODY bgColor=#ffffff>")[1].split("</BODY>")[0]
    for paragraph in re.findall(r"<DIV>(.*?)</DIV>", body, re.S):
        lines.append("P=" + html.unescape(re.sub(r"<[^>]+>", "", paragraph)))
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write("\n".join(lines) + "\n")
