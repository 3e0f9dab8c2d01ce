/* The yacc grammar of the instance parser, the reference of the differential test of the
   hand-written one (detail/sgml_instance_parser.h). The rules and the value actions are
   those the reader once ran; where they handed an item to the tree builder or finished the
   instance, they tell the test's ReferenceParse, and tokens come from it. */
%define api.pure full
%define api.prefix {refinst_}
%define api.value.type {textscan::ItemValue}
%param {textscan::testing::ReferenceParse& ref}
%expect 0

%code requires {
#include "textscan/tests/bison_reference/bison_reference.h"
}

%code top {
#include <algorithm>
#include <cstdint>
#include <cstring>
static const char* SgmlInstMessage(const char* text) {
    if (std::strcmp(text, "syntax error") == 0) return "parse error";
    if (std::strcmp(text, "memory exhausted") == 0) return "parser stack overflow";
    return text;
}
#define YY_(Msgid) SgmlInstMessage(Msgid)
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%code {
namespace {

using textscan::ItemValue;

int refinst_lex(REFINST_STYPE* value, textscan::testing::ReferenceParse& ref) {
    return ref.Lex(value);
}

void refinst_error(textscan::testing::ReferenceParse& ref, const char* message) {
    ref.st.report.ReportSyntaxError(ref.st.lastToken, message);
}

// From the start of the first item to the end of the last.
ItemValue SpanItem(textscan::InstScanState& st, const ItemValue& first, const ItemValue& last,
                   int32_t kind, const char* name) {
    if (!first.valid || !last.valid) return ItemValue{};
    int32_t offset = std::min(first.offset, last.offset);
    int32_t end = std::max(first.offset + first.length, last.offset + last.length);
    return st.NewItem(offset, end - offset, kind, name);
}

ItemValue Kind(ItemValue item, int32_t kind) {
    if (item.valid) item.kind = kind;
    return item;
}

// An item that could not be made ends the parse, except in the mode that builds nothing.
bool Missing(textscan::InstScanState& st, const ItemValue& item) {
    if (item.valid || st.tables.mode == 1) return false;
    st.report.ShowError(textscan::SjisText("メモリー不足"));
    return true;
}

}  // namespace
}

%token NAME 258 NAME_TOKEN 260 NUMBER 261 MDC 263 STAGO 264 ETAGO 265 TAGC 266 VI 271
%token NET 272 MS_END 283 D_USELINK 284 D_USEMAP 285 R_DEFAULT 286 R_EMPTY 287
%token R_INITIAL 288 R_RESTORE 289 VALUE 290 GROUP 291 ENTITY_REF 292 PE_REF 293
%token CHAR_REF 294 DATA 295 LINE_DATA 296 COMMENT 298 MS_INCLUDE 300 MS_IGNORE 301
%token INVALID 302

%start start

%%

start: instance ;

instance: document_content ;

document_content: content       { ref.Finish(); } ;

content
    : %empty                    { $$ = ItemValue{}; }
    | content start_tag         { ref.Give($2); }
    | content end_tag           { ref.Give($2); }
    | content data_item         { ref.Give($2); }
    | content declaration_item  { ref.Give($2); }
    ;

start_tag
    : STAGO tag_group NAME attributes TAGC {
          $$ = SpanItem(ref.st, $1, $5, 9, nullptr);
          if (Missing(ref.st, $$)) YYABORT;
      }
    | STAGO NAME attributes TAGC {
          $$ = SpanItem(ref.st, $1, $4, 1, $2.name);
          if (Missing(ref.st, $$)) YYABORT;
      }
    | STAGO TAGC {
          $$ = SpanItem(ref.st, $1, $2, 9, nullptr);
          if (Missing(ref.st, $$)) YYABORT;
      }
    | STAGO NAME attributes NET {
          $$ = SpanItem(ref.st, $1, $4, 1, $2.name);
          if (Missing(ref.st, $$)) YYABORT;
      }
    | STAGO error TAGC          { $$ = ItemValue{}; }
    | STAGO error NET           { $$ = ItemValue{}; }
    | STAGO tag_group NAME error TAGC { $$ = ItemValue{}; }
    | STAGO NAME error TAGC {
          $$ = SpanItem(ref.st, $1, $4, 4, $2.name);
          if (Missing(ref.st, $$)) YYABORT;
      }
    | STAGO NAME error NET {
          $$ = SpanItem(ref.st, $1, $4, 4, $2.name);
          if (Missing(ref.st, $$)) YYABORT;
      }
    ;

end_tag
    : ETAGO tag_group NAME TAGC {
          $$ = SpanItem(ref.st, $1, $4, 9, nullptr);
          if (Missing(ref.st, $$)) YYABORT;
      }
    | ETAGO NAME TAGC {
          $$ = SpanItem(ref.st, $1, $3, 2, $2.name);
          if (Missing(ref.st, $$)) YYABORT;
      }
    | ETAGO TAGC {
          $$ = SpanItem(ref.st, $1, $2, 9, nullptr);
          if (Missing(ref.st, $$)) YYABORT;
      }
    | ETAGO error TAGC          { $$ = ItemValue{}; }
    ;

data_item
    : DATA                      { $$ = Kind($1, 4); if (Missing(ref.st, $$)) YYABORT; }
    | LINE_DATA                 { $$ = Kind($1, 5); if (Missing(ref.st, $$)) YYABORT; }
    | char_reference
    | entity_reference
    | marked_section_item
    ;

declaration_item: usemap_decl | uselink_decl | comment ;

attributes
    : %empty                    { $$ = ItemValue{}; }
    | attributes attribute
    ;

attribute: NAME VI attribute_value | attribute_value ;

attribute_value: R_DEFAULT | NAME | NUMBER | NAME_TOKEN | VALUE ;

entity_reference: ENTITY_REF    { $$ = Kind($1, 6); if (Missing(ref.st, $$)) YYABORT; } ;

char_reference: CHAR_REF        { $$ = Kind($1, 7); if (Missing(ref.st, $$)) YYABORT; } ;

tag_group: GROUP ;

comment: COMMENT                { $$ = Kind($1, 9); if (Missing(ref.st, $$)) YYABORT; } ;

marked_section_item
    : MS_INCLUDE                { $$ = Kind($1, 9); if (Missing(ref.st, $$)) YYABORT; }
    | MS_END                    { $$ = Kind($1, 9); if (Missing(ref.st, $$)) YYABORT; }
    | MS_IGNORE MS_END {
          $$ = SpanItem(ref.st, $1, $2, 9, nullptr);
          if (Missing(ref.st, $$)) YYABORT;
      }
    ;

usemap_decl
    : D_USEMAP map_name NAME MDC {
          $$ = SpanItem(ref.st, $1, $4, 9, nullptr);
          if (Missing(ref.st, $$)) YYABORT;
      }
    | D_USEMAP map_name tag_group MDC {
          $$ = SpanItem(ref.st, $1, $4, 9, nullptr);
          if (Missing(ref.st, $$)) YYABORT;
      }
    | D_USEMAP map_name MDC {
          $$ = SpanItem(ref.st, $1, $3, 9, nullptr);
          if (Missing(ref.st, $$)) YYABORT;
      }
    ;

map_name: NAME | R_EMPTY ;

uselink_decl
    : D_USELINK link_set_name NAME MDC {
          $$ = SpanItem(ref.st, $1, $4, 9, nullptr);
          if (Missing(ref.st, $$)) YYABORT;
      }
    ;

link_set_name: link_name | R_EMPTY | R_RESTORE ;

link_name: NAME | R_INITIAL ;

%%

namespace textscan::testing {

int RunReferenceInstanceParser(ReferenceParse& ref) { return refinst_parse(ref); }

}  // namespace textscan::testing
