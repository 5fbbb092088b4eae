#pragma once

#include <string>
#include <utility>
#include <vector>

// The argument string of a host activity, "key=value" pairs split at ";" ("id=123;cat=2;fp=sy").
// Values are kept byte for byte (no trimming, no decoding); a piece without "=" or with an empty key
// is malformed and skipped; an empty piece (";;", a trailing ";") is nothing; when a key repeats,
// the first one counts. Unknown keys are kept and simply never asked for.
class ActivityArguments {
public:
    static ActivityArguments parse(const std::string& text);

    bool has(const std::string& key) const;
    // The value, or "" when the key is absent.
    std::string get(const std::string& key) const;
    // The keys of `required` that are absent or empty, in their order.
    std::vector<std::string> missing(const std::vector<std::string>& required) const;

    const std::vector<std::pair<std::string, std::string>>& pairs() const { return mPairs; }
    // The pieces that were not "key=value", as they stood.
    const std::vector<std::string>& malformed() const { return mMalformed; }

private:
    std::vector<std::pair<std::string, std::string>> mPairs;
    std::vector<std::string> mMalformed;
};
