# Reads a mail file back with Python's email package: the To line, and the paragraphs
# of the HTML part as plain text, one a line, in the charset the part declares.
import email
import html
import re
import sys
from email import policy

with open(sys.argv[1], "rb") as f:
    message = email.message_from_bytes(f.read(), policy=policy.compat32)
lines = ["To=" + str(message["To"]), "Date=" + str(message["Date"])]
for part in message.walk():
    if part.get_content_type() != "text/html":
        continue
    charset = part.get_content_charset()
    lines.append("Charset=" + charset)
    text = part.get_payload(decode=True).decode(charset)
    body = text.split("<BODY bgColor=#ffffff>")[1].split("</BODY>")[0]
    for paragraph in re.findall(r"<DIV>(.*?)</DIV>", body, re.S):
        lines.append("P=" + html.unescape(re.sub(r"<[^>]+>", "", paragraph)))
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write("\n".join(lines) + "\n")
