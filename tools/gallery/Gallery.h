#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

// One widget look for the gallery: `build` makes the widget (autoreleased) on a dark stage of
// `width` × `height`; `focus`, when set, gives it the focus (or its focused look) before the second
// picture is taken. Each widget file registers its entries with a static GalleryRegistration.
struct GalleryEntry {
    std::string name;  // file stem: docs/widgets/<name>-normal.png and <name>-focused.png
    int width = 640;
    int height = 360;
    std::function<engine::Node*()> build;
    std::function<void(engine::Node* widget)> focus;
};

std::vector<GalleryEntry>& galleryEntries();

struct GalleryRegistration {
    explicit GalleryRegistration(GalleryEntry entry) { galleryEntries().push_back(std::move(entry)); }
};
