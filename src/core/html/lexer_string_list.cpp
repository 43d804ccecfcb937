/*
 * Out-of-line members of LexerStringList; push_back is the Begin/Put/Commit sequence done in one
 * call.
 */
#include "core/html/lexer_string_list.h"

#include <stdexcept>

namespace kestrel {

std::string_view LexerStringList::at(std::size_t i) const {
    if (i >= m_ends.size()) throw std::out_of_range("LexerStringList::at");
    return (*this)[i];
}

std::size_t LexerStringList::push_back(std::string_view s) {
    // Begin drops any entry still open, so push_back must not be called between Begin and Commit.
    Begin();
    Put(s.data(), s.size());
    return Commit();
}

void LexerStringList::clear() {
    m_bytes.clear();
    m_ends.clear();
}

void LexerStringList::reserve(std::size_t strings, std::size_t bytes) {
    m_ends.reserve(strings);
    m_bytes.reserve(bytes);
}

}  // namespace kestrel
