/*
 * Runs one sentence at a time through Link Grammar and turns the parser's first linkage into words
 * with byte offsets, a word class and an unlinked mark. One dictionary and one set of options are
 * opened at construction and reused by each parse. A sentence is tried first with no unlinked
 * word, and only then with some allowed. A parser that did not open, or a parse that fails or runs
 * out of resources, gives a result whose parsed is false and whose words are empty.
 */
#include "engines/grammar/link_parser.h"

#include <link-grammar/link-includes.h>

namespace gcs {

struct LinkParser::Handles {
    Dictionary dictionary = nullptr;
    Parse_Options options = nullptr;
    ~Handles() {
        if (options) parse_options_delete(options);
        if (dictionary) dictionary_delete(dictionary);
    }
};

LinkParser::LinkParser(const std::string& language) : handles_(std::make_unique<Handles>()) {
    // The parser's notices (locale, dictionary) are not the user's business.
    lg_error_set_handler([](lg_errinfo*, void*) {}, nullptr);
    handles_->dictionary = dictionary_create_lang(language.c_str());
    handles_->options = parse_options_create();
    parse_options_set_verbosity(handles_->options, 0);
    parse_options_set_linkage_limit(handles_->options, 100);
    parse_options_set_max_parse_time(handles_->options, 2);
    parse_options_set_islands_ok(handles_->options, false);
}

LinkParser::~LinkParser() = default;

bool LinkParser::IsOpen() const {
    return handles_->dictionary != nullptr && handles_->options != nullptr;
}

ParseResult LinkParser::Parse(const std::string& sentence) {
    ParseResult result;
    if (!IsOpen()) return result;
    Sentence parsed = sentence_create(sentence.c_str(), handles_->dictionary);
    if (!parsed) return result;
    Parse_Options options = handles_->options;
    // The options outlive the call and the second pass below widens them, so each sentence has to
    // set them back to zero.
    parse_options_set_min_null_count(options, 0);
    parse_options_set_max_null_count(options, 0);
    int found = sentence_parse(parsed, options);
    // Only a search that finished without a linkage is repeated; from one word up to the whole
    // sentence may now stay unlinked.
    if (found == 0 && !parse_options_resources_exhausted(options)) {
        parse_options_set_min_null_count(options, 1);
        parse_options_set_max_null_count(options, sentence_length(parsed));
        found = sentence_parse(parsed, options);
    }
    if (found > 0 && !parse_options_resources_exhausted(options)) {
        Linkage linkage = linkage_create(0, parsed, options);
        if (linkage) {
            result.parsed = true;
            int count = linkage_get_num_words(linkage);
            for (int i = 0; i < count; ++i) {
                std::string text = linkage_get_word(linkage, i);
                if (text == "LEFT-WALL" || text == "RIGHT-WALL") continue;
                ParsedWord word;
                word.start = linkage_get_word_byte_start(linkage, i);
                word.end = linkage_get_word_byte_end(linkage, i);
                if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
                    word.unlinked = true;
                    text = text.substr(1, text.size() - 2);
                }
                size_t guess = text.find('[');
                if (guess != std::string::npos && guess > 0) text.resize(guess);
                // The last dot splits off the class: "walked.v-d" becomes "walked" and "v-d". A
                // dot at either end is kept, so a full stop or "etc." stays whole.
                size_t dot = text.rfind('.');
                if (dot != std::string::npos && dot > 0 && dot + 1 < text.size()) {
                    word.subscript = text.substr(dot + 1);
                    text.resize(dot);
                }
                word.word = text;
                result.words.push_back(std::move(word));
            }
            linkage_delete(linkage);
        }
    }
    sentence_delete(parsed);
    return result;
}

}  // namespace gcs
