#pragma once

#include <string>
#include <vector>

namespace zumrak::host {

// One expected answer as the recognizer hears it and as the service reports it.
struct TinglashVarianti {
    std::string korinish;  // reported when recognised
    std::string sozlar;    // listened for: lower-case words separated by single spaces
};

// "/display/lexical;" (SAPI's slash form, an optional pronunciation after a third slash)
// listens for the lexical form and reports the display form; any other text is both. The words
// are lower-cased and stripped of punctuation; an apostrophe inside a word stays ("what's").
TinglashVarianti variantniOqi(const std::string& matn);

// ARPAbet phones ("HH AH L OW") of espeak's IPA output ("h_ə_l_ˈoʊ"); empty when nothing
// could be mapped.
std::string ipadanArpabet(const std::string& ipa);

}  // namespace zumrak::host
