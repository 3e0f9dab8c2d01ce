/* Declaration parser of the SGML reader: markup declarations of a prolog or DTD. */
%define api.pure full
%define api.prefix {sgmldecl_}
%define api.value.type {textscan::DeclValue}
%param {textscan::DeclScanState& st}
%expect 0

%code requires {
#include "textscan/detail/sgml_declaration_state.h"
}

%code top {
#include <cstdint>
#include <cstring>
#include <string>
/* The reader's own wording of the parser's two messages. */
static const char* SgmlDeclMessage(const char* text) {
    if (std::strcmp(text, "syntax error") == 0) return "parse error";
    if (std::strcmp(text, "memory exhausted") == 0) return "parser stack overflow";
    return text;
}
#define YY_(Msgid) SgmlDeclMessage(Msgid)
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%code {
namespace {

using textscan::ModelNode;
using textscan::SgmlTables;

int sgmldecl_lex(SGMLDECL_STYPE* value, textscan::DeclScanState& st) {
    return textscan::NextDeclarationToken(value, st);
}

void sgmldecl_error(textscan::DeclScanState& st, const char* message) {
    st.report.ReportSyntaxError(st.lastToken, message);
}

void* Code(int32_t code) { return reinterpret_cast<void*>(static_cast<intptr_t>(code)); }

ModelNode* Node(textscan::DeclScanState& st, int inModel, int kind, const void* ref,
                int32_t rank = 0, char occurrence = 0, textscan::Pair* exceptions = nullptr) {
    return st.tables.NewModelNode(inModel, kind, const_cast<void*>(ref), rank, 0, occurrence,
                                  exceptions);
}

ModelNode* AsNode(const textscan::DeclValue& v) { return static_cast<ModelNode*>(v.ptr); }
textscan::Pair* AsPair(const textscan::DeclValue& v) { return static_cast<textscan::Pair*>(v.ptr); }

void Declare(textscan::DeclScanState& st, int32_t group, const char* name, textscan::Pair* text) {
    if (!name || !text) return;
    auto type = static_cast<int32_t>(reinterpret_cast<intptr_t>(text->first));
    const char* value = static_cast<const char*>(text->second);
    // A relative system identifier names a file beside the one that declares it.
    if (type == textscan::EntityRecord::kExternal && value && *value) {
        value = st.tables.CopyText(textscan::ResolveBesideDeclaringFile(st, value).c_str());
    }
    st.tables.DeclareEntity(group, name, type, value);
}

// An external identifier without a usable system identifier (PUBLIC alone, SYSTEM
// alone) still declares its entity, with an empty text: a reference to it can then be
// reported as unopenable instead of vanishing.
const char* ExternalText(textscan::DeclScanState& st, const textscan::DeclValue& id) {
    return id.text ? id.text : st.tables.CopyText("");
}

// A group closed with an occurrence indicator: a group node when it has several
// members, else the one member takes the indicator.
ModelNode* Occurring(textscan::DeclScanState& st, ModelNode* members, char occurrence) {
    if (!members) return nullptr;
    if (members->next) return Node(st, 1, ModelNode::kGroup, members, 0, occurrence);
    members->occurrence = occurrence;
    return members;
}

int32_t Rank(const char* text) { return text ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0; }

}  // namespace
}

%token NAME 258 NAME_TOKEN 260 NUMBER 261 MDC 263 DSO 267 DSC 268 GRPO 269 GRPC 270
%token VI 271 AND 273 OR 274 PLUS 275 MINUS 276 SEQ 277 OPT 278 REP 279 DTGO 280 DTGC 281
%token LITA 284 LIT 285 PERO 287
%token ANY 290 ATTLIST 291 CDATA 292 EMPTY 293 ENDTAG 294 ENTITIES 295 ENTITY 296 ID 297
%token IDLINK 298 IDREF 299 IDREFS 300 IGNORE 301 INCLUDE 302 LINK 303 LINKTYPE 304 MD 305
%token KW_NAME 307 NAMES 308 NDATA 309 NMTOKEN 310 NMTOKENS 311 NOTATION 312 KW_NUMBER 313
%token NUMBERS 314 NUTOKEN 315 NUTOKENS 316 O 317 PI 318 PUBLIC 319 RCDATA 320 SDATA 321
%token SHORTREF 322 SHORTTAG 323 SIMPLE 324 STARTTAG 325 SUBDOC 326 SYSTEM 327 TEMP 328
%token USELINK 329
%token R_CONREF 330 R_CURRENT 331 R_DEFAULT 332 R_EMPTY 333 R_FIXED 334 R_IMPLIED 335
%token R_INITIAL 336 R_NOTATION 337 R_PCDATA 338 R_POSTLINK 339 R_REQUIRED 340
%token R_RESTORE 341 R_SIMPLE 342 R_USELINK 343
%token D_ATTLIST 344 D_DOCTYPE 345 D_ELEMENT 346 D_ENTITY 347 D_IDLINK 348 D_LINK 349
%token D_LINKTYPE 350 D_NOTATION 351 D_SHORTREF 352 D_USELINK 353 D_USEMAP 354
%token MIN_RR 355 MIN_OR 356 MIN_RO 357 MIN_OO 358 GRPC_OPT 359 GRPC_PLUS 360 GRPC_REP 361
%token TEXT 362 PE_REF 364 INVALID 371

%start start

%%

start: document ;

document
    : prolog                { st.instanceOffset = -1; }
    | prolog INVALID        { st.instanceOffset = $2.code; YYACCEPT; }
    ;

prolog: doctype_decl | declarations ;

data_attributes
    : %empty                { $$.ptr = nullptr; }
    | data_attributes data_attribute
    ;

data_attribute: name VI attribute_value | attribute_value ;

attribute_value: R_DEFAULT | name | number | NAME_TOKEN | attribute_literal ;

attribute_literal
    : LITA literal_text LITA  { $$.ptr = nullptr; }
    | LIT literal_text LIT    { $$.ptr = nullptr; }
    ;

literal_text
    : %empty                  { $$.ptr = nullptr; }
    | literal_text text_chunk {
          $$.ptr = SgmlTables::ListAppend(static_cast<textscan::LiteralPiece*>($1.ptr),
                                          st.tables.NewPiece(0, $2.text));
      }
    | literal_text pe_reference {
          $$.ptr = SgmlTables::ListAppend(static_cast<textscan::LiteralPiece*>($1.ptr),
                                          st.tables.NewPiece(1, $2.text));
      }
    ;

text_chunk: TEXT              { $$.text = st.tables.CopyText($1.text); } ;

system_literal
    : LITA literal_text LITA  { $$.text = st.tables.JoinLiteral(static_cast<textscan::LiteralPiece*>($2.ptr)); }
    | LIT literal_text LIT    { $$.text = st.tables.JoinLiteral(static_cast<textscan::LiteralPiece*>($2.ptr)); }
    ;

pe_reference: PE_REF          { $$.text = st.tables.CopyText($1.text); } ;

name: NAME                    { $$.text = st.tables.InternName($1.text); } ;

number: NUMBER                { $$.text = $1.text; } ;

parameter_literal
    : LITA literal_text LITA  { $$.text = st.tables.JoinLiteral(static_cast<textscan::LiteralPiece*>($2.ptr)); }
    | LIT literal_text LIT    { $$.text = st.tables.JoinLiteral(static_cast<textscan::LiteralPiece*>($2.ptr)); }
    ;

name_group: GRPO group_members GRPC { $$ = $2; } ;

group_members
    : group_member
    | group_members connector group_member {
          $$.ptr = SgmlTables::ListAppendConnected(AsNode($1), static_cast<char>($2.code), AsNode($3));
      }
    ;

group_member
    : name                    { $$.ptr = Node(st, 0, ModelNode::kName, $1.text); }
    | pe_reference            { $$.ptr = Node(st, 0, ModelNode::kEntityRef, $1.text); }
    | name_group              { $$.ptr = Node(st, 0, ModelNode::kGroup, $1.ptr); }
    | number                  { $$.ptr = Node(st, 0, ModelNode::kName, st.tables.CopyText($1.text)); }
    ;

connector: AND | OR | SEQ ;

subset_reference: pe_reference ;

external_id
    : SYSTEM system_literal   { $$.text = st.tables.CopyText($2.text); }
    | SYSTEM                  { $$.text = nullptr; }
    | PUBLIC system_literal system_literal {
          const char* resolved = st.tables.ResolvePublicId($2.text);
          $$.text = resolved ? resolved : st.tables.CopyText($3.text);
      }
    | PUBLIC system_literal   { $$.text = st.tables.ResolvePublicId($2.text); }
    ;

entity_decl
    : D_ENTITY parameter_entity_name entity_text MDC { Declare(st, 1, $2.text, AsPair($3)); }
    | D_ENTITY name entity_text MDC                  { Declare(st, 2, $2.text, AsPair($3)); }
    | D_ENTITY R_DEFAULT entity_text MDC             { $$.ptr = nullptr; }
    | D_ENTITY error MDC                             { $$.ptr = nullptr; }
    ;

parameter_entity_name: PERO name { $$ = $2; } ;

entity_text
    : parameter_literal          { $$.ptr = st.tables.NewPair(Code(1), const_cast<char*>($1.text)); }
    | CDATA parameter_literal    { $$.ptr = st.tables.NewPair(Code(2), const_cast<char*>($2.text)); }
    | SDATA parameter_literal    { $$.ptr = st.tables.NewPair(Code(3), const_cast<char*>($2.text)); }
    | PI parameter_literal       { $$.ptr = st.tables.NewPair(Code(4), const_cast<char*>($2.text)); }
    | STARTTAG parameter_literal { $$.ptr = st.tables.NewPair(Code(5), const_cast<char*>($2.text)); }
    | ENDTAG parameter_literal   { $$.ptr = st.tables.NewPair(Code(6), const_cast<char*>($2.text)); }
    | MD parameter_literal       { $$.ptr = st.tables.NewPair(Code(8), const_cast<char*>($2.text)); }
    | external_id external_entity_type { $$.ptr = st.tables.NewPair(Code(9), const_cast<char*>(ExternalText(st, $1))); }
    | external_id                { $$.ptr = st.tables.NewPair(Code(9), const_cast<char*>(ExternalText(st, $1))); }
    ;

external_entity_type
    : SUBDOC
    | data_type name DSO data_attributes DSC
    | data_type name
    ;

data_type: CDATA | NDATA | SDATA ;

doctype_decl
    : D_DOCTYPE name external_id DSO declarations DSC MDC { st.tables.SetDoctype($2.text, $3.text); }
    | D_DOCTYPE name external_id MDC                      { st.tables.SetDoctype($2.text, $3.text); }
    | D_DOCTYPE name DSO declarations DSC MDC             { st.tables.SetDoctype($2.text, nullptr); }
    | D_DOCTYPE name MDC                                  { st.tables.SetDoctype($2.text, nullptr); }
      /* A damaged document type declaration keeps its name, and the instance after it
         is still read (against the declaration files given). */
    | D_DOCTYPE name error MDC                            { st.tables.SetDoctype($2.text, nullptr); }
    ;

declarations
    : %empty                  { $$.ptr = nullptr; }
    | declarations entity_decl
    | declarations element_decl
    | declarations attlist_decl
    | declarations notation_decl
    | declarations shortref_decl
    | declarations usemap_decl
    | declarations subset_reference
    ;

element_decl
    : D_ELEMENT element_type minimisation declared_content MDC {
          st.tables.DeclareElements(AsNode($2), $3.code, 0, $4.code, nullptr);
      }
    | D_ELEMENT element_type minimisation content_spec MDC {
          st.tables.DeclareElements(AsNode($2), $3.code, 1, 0, AsNode($4));
      }
    ;

element_type
    : name                    { $$.ptr = Node(st, 0, ModelNode::kName, $1.text); }
    | name_group
    | name number             { $$.ptr = Node(st, 0, ModelNode::kName, $1.text, Rank($2.text)); }
    | name_group number       { if (AsNode($1)) AsNode($1)->rank = Rank($2.text); }
    | LINK                    { $$.ptr = Node(st, 0, ModelNode::kName, st.tables.CopyText("LINK")); }
    ;

minimisation
    : %empty                  { $$.code = 0; }
    | MIN_RR                  { $$.code = 1; }
    | MIN_OR                  { $$.code = 2; }
    | MIN_RO                  { $$.code = 3; }
    | MIN_OO                  { $$.code = 4; }
    ;

declared_content
    : CDATA                   { $$.code = 1; }
    | RCDATA                  { $$.code = 2; }
    | EMPTY                   { $$.code = 3; }
    ;

content_spec
    : model_group exceptions  { $$.ptr = Node(st, 1, ModelNode::kGroup, $1.ptr, 0, 0, AsPair($2)); }
    | model_group
    | ANY exceptions          { $$.ptr = Node(st, 1, ModelNode::kKeyword, st.tables.CopyText($1.text), 0, 0, AsPair($2)); }
    | ANY                     { $$.ptr = Node(st, 1, ModelNode::kKeyword, st.tables.CopyText($1.text)); }
    | pe_reference exceptions { $$.ptr = Node(st, 1, ModelNode::kEntityRef, $1.text, 0, 0, AsPair($2)); }
    | pe_reference            { $$.ptr = Node(st, 1, ModelNode::kEntityRef, $1.text); }
    ;

model_group
    : GRPO model_members GRPC      { $$ = $2; }
    | GRPO model_members GRPC_OPT  { $$.ptr = Occurring(st, AsNode($2), '?'); }
    | GRPO model_members GRPC_PLUS { $$.ptr = Occurring(st, AsNode($2), '+'); }
    | GRPO model_members GRPC_REP  { $$.ptr = Occurring(st, AsNode($2), '*'); }
    ;

model_members
    : content_token
    | model_members connector content_token {
          $$.ptr = SgmlTables::ListAppendConnected(AsNode($1), static_cast<char>($2.code), AsNode($3));
      }
    ;

content_token
    : R_PCDATA                { $$.ptr = Node(st, 1, ModelNode::kKeyword, st.tables.CopyText($1.text)); }
    | name                    { $$.ptr = Node(st, 1, ModelNode::kName, $1.text); }
    | name occurrence         { $$.ptr = Node(st, 1, ModelNode::kName, $1.text, 0, static_cast<char>($2.code)); }
    | pe_reference            { $$.ptr = Node(st, 1, ModelNode::kEntityRef, $1.text); }
    | model_group             { $$.ptr = Node(st, 1, ModelNode::kGroup, $1.ptr); }
    | data_tag_group
    ;

occurrence: OPT | PLUS | REP ;

data_tag_group
    : DTGO name SEQ data_tag_pattern DTGC occurrence {
          textscan::Pair* pair = st.tables.NewPair(const_cast<char*>($2.text), $4.ptr);
          $$.ptr = pair ? Node(st, 1, ModelNode::kDataTagGroup, pair, 0, static_cast<char>($6.code)) : nullptr;
      }
    | DTGO name SEQ data_tag_pattern DTGC {
          textscan::Pair* pair = st.tables.NewPair(const_cast<char*>($2.text), $4.ptr);
          $$.ptr = pair ? Node(st, 1, ModelNode::kDataTagGroup, pair) : nullptr;
      }
    ;

data_tag_pattern
    : template_group SEQ padding_template { $$.ptr = SgmlTables::ListAppendConnected(AsNode($1), static_cast<char>($2.code), AsNode($3)); }
    | template SEQ padding_template       { $$.ptr = SgmlTables::ListAppendConnected(AsNode($1), static_cast<char>($2.code), AsNode($3)); }
    | template_group
    | template
    ;

template_group: GRPO templates GRPC { $$ = $2; } ;

templates
    : template
    | templates OR template   { $$.ptr = SgmlTables::ListAppendConnected(AsNode($1), static_cast<char>($2.code), AsNode($3)); }
    ;

template: parameter_literal         { $$.ptr = Node(st, 1, ModelNode::kLiteral, $1.text); } ;

padding_template: parameter_literal { $$.ptr = Node(st, 1, ModelNode::kLiteral, $1.text); } ;

exceptions
    : exclusions inclusions   { $$.ptr = st.tables.NewPair($1.ptr, $2.ptr); }
    | exclusions              { $$.ptr = st.tables.NewPair($1.ptr, nullptr); }
    | inclusions              { $$.ptr = st.tables.NewPair(nullptr, $1.ptr); }
    ;

inclusions: PLUS name_group   { $$ = $2; } ;

exclusions: MINUS name_group  { $$ = $2; } ;

attlist_decl: D_ATTLIST attlist_items MDC | D_ATTLIST error MDC ;

attlist_items: attlist_item | attlist_items attlist_item ;

attlist_item
    : name | number | NAME_TOKEN | attribute_literal | CDATA | ENTITY | ENTITIES | ID
    | IDREF | IDREFS | KW_NAME | NAMES | NMTOKEN | NMTOKENS | KW_NUMBER | NUMBERS
    | NUTOKEN | NUTOKENS | NOTATION | name_group { $$.ptr = nullptr; }
    | R_FIXED | R_DEFAULT | R_REQUIRED | R_CURRENT | R_CONREF | R_IMPLIED | R_NOTATION
    | pe_reference | LINK | VI
    ;

notation_decl: D_NOTATION name notation_id MDC | D_NOTATION error MDC ;

notation_id: external_id ;

shortref_decl: D_SHORTREF name shortref_pairs MDC | D_SHORTREF error MDC ;

shortref_pairs: parameter_literal name | shortref_pairs parameter_literal name ;

usemap_decl
    : D_USEMAP map_name name MDC
    | D_USEMAP map_name name_group MDC
    | D_USEMAP map_name MDC
    | D_USEMAP map_name pe_reference MDC
    | D_USEMAP error MDC
    ;

map_name: name | R_EMPTY | pe_reference ;

%%

namespace textscan {

int RunDeclarationParser(DeclScanState& st) { return sgmldecl_parse(st); }

}  // namespace textscan
