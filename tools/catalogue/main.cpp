// Writes the content service's sample catalogue into a directory (usually service/catalogue).
#include "CatalogueGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    // The argument count is tested first, so argv[1] is read only when it exists. A lone --help
    // prints the same usage text but exits 0; a wrong count exits 2.
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n  writes the sample catalogue JSON files into OUTPUT_DIR\n", argv[0]);
        return argc == 2 ? 0 : 2;
    }
    try {
        CatalogueGenerator generator;
        for (const auto& [name, text] : generator.generate()) {
            const std::string path = std::string(argv[1]) + "/" + name;
            // Binary mode prevents newline translation, so the file holds exactly the text.size()
            // bytes reported below.
            std::FILE* f = std::fopen(path.c_str(), "wb");
            // fclose is checked too, because buffered data may fail to reach the disk only at that
            // point.
            if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
                std::fprintf(stderr, "cannot write %s (does the directory exist?)\n", path.c_str());
                return 1;
            }
            std::printf("%s: %zu bytes\n", path.c_str(), text.size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "catalogue generation failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
