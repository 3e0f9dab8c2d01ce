/* Shared by the generated sentence and line-marker scanners (included into each rule
   file): how the automaton reads its input, and the byte classes of the rules.

   A scanner reads its whole input in place, from `cur` up to `lim`, without copying it
   and without a terminator: a peek at or past the end sees a NUL, which the automaton
   then checks against the end, so that a NUL inside the text stays an ordinary byte.
   Rules of the generated scanners keep lex's choice: the longest match, and on equal
   length the rule written first. */
/*!re2c
    re2c:api = custom;
    re2c:api:style = free-form;
    re2c:yyfill:enable = 0;
    re2c:eof = 0;
    re2c:define:YYCTYPE = "unsigned char";
    re2c:define:YYLESSTHAN = "cur >= lim";
    re2c:define:YYPEEK = "(cur < lim ? *cur : 0)";
    re2c:define:YYSKIP = "++cur;";
    re2c:define:YYBACKUP = "mar = cur;";
    re2c:define:YYRESTORE = "cur = mar;";
    re2c:define:YYGETCONDITION = "cond";
    re2c:define:YYSETCONDITION = "cond = @@;";
    re2c:indent:string = "    ";

    LE      = [\r\n];
    NL      = "\r\n" | "\r" | "\n";
    ANY     = [^];
    LETTER  = [A-Za-z];
    UPPER   = [A-Z];
    LOWER   = [a-z];
    DIGIT   = [0-9];
    ALNUM   = [A-Za-z0-9];
    IDSP    = "\x81\x40";
    DBCS    = [\x81-\x9F\xE0-\xFC][\x40-\x7E\x80-\xFC];
    NUM     = [+-]? DIGIT+ ("," DIGIT+)* ([.-] DIGIT+ ("," DIGIT+)*)*;
    QCHARS  = [!,\-.0-9:?A-Za-z];
    NAME    = LETTER [A-Za-z0-9.\-]*;
    ATTR    = [ \t\r\n]+ [^ \t\r\n>=/"']+ ([ \t\r\n]* "=" [ \t\r\n]* (["] [^"]* ["] | ['] [^']* ['] | [^ \t\r\n>"']+))?;
    JIS     = "\x1B" ("$" [@B] | "(" [BHJ]);
    FWD     = "\x82" [\x4F-\x58];
*/
