# Tidies a Japanese manual before translation.
# Editor's notes go.
/^\/\//d
# Full-width blanks become half-width.
s/　/ /g
# A line ending in a Japanese comma continues on the next.
/、$/{
N
s/、\n/、/
}
# Company names are abbreviated.
s/株式会社/(株)/g
# Version numbers are bracketed: v2.10 becomes [v2.10].
s/v([0-9]+)\.([0-9]+)/[v\1.\2]/g
# Nothing after the closing line.
/^以上$/q
