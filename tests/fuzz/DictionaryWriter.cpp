// Writes the reader fuzzers' dictionary: every key of the record tables, then the hand-written
// tokens (reply framing, values, number edge cases) from the file given.
// Usage: dictionary_writer TOKENS_FILE OUTPUT_FILE
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "model/RecordFields.h"

#define KEY_OF_FIELD(Record, Kind, key, argument, Accessor) keys.insert(key);
#define KEY_OF_LIST(Owner, key, Element, add, get) keys.insert(key);

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " TOKENS_FILE OUTPUT_FILE\n";
        return 2;
    }
    std::set<std::string> keys;
    MAIN_DATA_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    RECOMMEND_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    CHANNEL_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    RANK_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    VIDEO_TAB_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    VIDEO_DATA_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    VIDEO_LIST_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    DETAIL_DATA_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    RELATE_DATA_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    SITE_DATA_FIELDS(KEY_OF_FIELD, KEY_OF_FIELD)
    RANK_DATA_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    RANK_LIST_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    TOPIC_DATA_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    TOPIC_LIST_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    SELECT_FILTER_DATA_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    SELECT_VIDEO_DATA_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)
    SELECT_VIDEO_LIST_FIELDS(KEY_OF_FIELD, KEY_OF_LIST)

    std::ifstream tokens(argv[1]);
    std::ofstream out(argv[2]);
    if (!tokens || !out) {
        std::cerr << argv[0] << ": cannot read " << argv[1] << " or write " << argv[2] << "\n";
        return 1;
    }
    out << "# Written by DictionaryWriter: the keys of the record tables, then " << argv[1] << ".\n";
    // Keys are plain ASCII names: quoted as they appear in a reply, in the dictionary's escaping.
    for (const std::string& key : keys) out << "\"\\\"" << key << "\\\"\"\n";
    out << tokens.rdbuf();
    return out ? 0 : 1;
}
