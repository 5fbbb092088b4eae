/*
 * Splits an argument string into key and value pairs once, in parse(), and answers lookups by
 * scanning those pairs in order. missing() goes through get(), so a key with an empty value counts
 * as missing although has() finds it.
 */
#include "app/ActivityArguments.h"

ActivityArguments ActivityArguments::parse(const std::string& text) {
    ActivityArguments arguments;
    size_t begin = 0;
    // With <= a begin equal to the size still gives one last empty piece, which is skipped; begin
    // then passes the size and the loop ends.
    while (begin <= text.size()) {
        size_t end = text.find(';', begin);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(begin, end - begin);
        begin = end + 1;
        if (piece.empty()) continue;
        size_t equals = piece.find('=');
        if (equals == std::string::npos || equals == 0) {
            arguments.mMalformed.push_back(piece);
            continue;
        }
        // Only the first "=" splits, so "a=b=c" gives the key a with the value b=c.
        std::string key = piece.substr(0, equals);
        if (!arguments.has(key)) arguments.mPairs.emplace_back(key, piece.substr(equals + 1));
    }
    return arguments;
}

bool ActivityArguments::has(const std::string& key) const {
    for (const auto& pair : mPairs) {
        if (pair.first == key) return true;
    }
    return false;
}

std::string ActivityArguments::get(const std::string& key) const {
    for (const auto& pair : mPairs) {
        if (pair.first == key) return pair.second;
    }
    return "";
}

std::vector<std::string> ActivityArguments::missing(const std::vector<std::string>& required) const {
    std::vector<std::string> absent;
    for (const std::string& key : required) {
        // An empty value names nothing to open either.
        if (get(key).empty()) absent.push_back(key);
    }
    return absent;
}
