// Writes the application's pictures: the drawable atlas (drawable.png + drawable.plist) and the
// picture files, all drawn from code, so the output is the same on every run.
//
//   nimbus_assets_generator <assets folder> [--preview <folder>]
//
// The preview folder receives each picture as a PNG (also the JPEG ones) for looking at them.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AtlasPacker.h"
#include "Canvas.h"
#include "ImageWriter.h"
#include "Pictures.h"

using namespace assets;

namespace {

// The width is fixed and only the height adapts. kAtlasMaxHeight is itself a power of two, so
// rounding up a used height within the limit can never push the texture past it.
constexpr int kAtlasWidth = 2048;
constexpr int kAtlasMaxHeight = 2048;
constexpr int kJpegQuality = 88;

// Smallest power of two not below v: 600 gives 1024, 1024 stays 1024, and zero or less gives 1.
// main() calls it only after checking the height limit, which also keeps p from overflowing.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Repeats the outermost pixels of a stored frame into its border.
void extrude(Canvas& atlas, int x, int y, int w, int h) {
    const int b = AtlasPacker::kBorder;
    for (int k = 1; k <= b; ++k) {
        // The rows above and below come first because the side pass reads them: for j = -k it
        // takes the pixel just written at (x, y - k).
        for (int i = 0; i < w; ++i) {
            atlas.put(x + i, y - k, atlas.at(x + i, y));
            atlas.put(x + i, y + h - 1 + k, atlas.at(x + i, y + h - 1));
        }
        for (int j = -k; j < h + k; ++j) {
            const int cy = std::min(std::max(y + j, y - b), y + h - 1 + b);
            atlas.put(x - k, y + j, atlas.at(x, cy));
            atlas.put(x + w - 1 + k, y + j, atlas.at(x + w - 1, cy));
        }
    }
}

// The map orders the frames by name, so the text does not depend on the order in which they were
// packed. Its pointers refer to items, and of two items with the same name only the later one is
// written.
std::string plist(const std::vector<AtlasPacker::Item>& items, int width, int height) {
    std::map<std::string, const AtlasPacker::Item*> sorted;
    for (const auto& it : items) sorted[it.name] = &it;
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "    <dict>\n"
           "        <key>frames</key>\n"
           "        <dict>\n";
    for (const auto& entry : sorted) {
        const AtlasPacker::Item& it = *entry.second;
        // A rotated frame keeps its own (upright) size here; in the texture it spans h × w.
        out << "            <key>" << it.name << "</key>\n"
            << "            <dict>\n"
            << "                <key>frame</key>\n"
            << "                <string>{{" << it.x << "," << it.y << "},{" << it.width << "," << it.height << "}}</string>\n"
            << "                <key>offset</key>\n"
            << "                <string>{0,0}</string>\n"
            << "                <key>rotated</key>\n"
            << "                " << (it.rotated ? "<true/>" : "<false/>") << "\n"
            << "                <key>sourceColorRect</key>\n"
            << "                <string>{{0,0},{" << it.width << "," << it.height << "}}</string>\n"
            << "                <key>sourceSize</key>\n"
            << "                <string>{" << it.width << "," << it.height << "}</string>\n"
            << "            </dict>\n";
    }
    out << "        </dict>\n"
           "        <key>metadata</key>\n"
           "        <dict>\n"
           "            <key>format</key>\n"
           "            <integer>2</integer>\n"
           "            <key>size</key>\n"
           "            <string>{"
        << width << "," << height
        << "}</string>\n"
           "            <key>textureFileName</key>\n"
           "            <string>drawable.png</string>\n"
           "        </dict>\n"
           "    </dict>\n"
           "</plist>\n";
    return out.str();
}

// drawable/bg.jpg becomes bg.jpg, while an atlas name without a slash is returned unchanged. The
// cut is at the last slash, so nested folders disappear as well.
std::string baseName(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <assets folder> [--preview <folder>]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    std::string preview;
    if (argc >= 4 && std::strcmp(argv[2], "--preview") == 0) preview = argv[3];
    // mkdir makes one level, and its result is ignored because it also fails when the folder is
    // already there from an earlier run. The parents of both folders must exist.
    mkdir(root.c_str(), 0755);
    mkdir((root + "/drawable").c_str(), 0755);
    if (!preview.empty()) mkdir(preview.c_str(), 0755);

    std::vector<Picture> pictures = allPictures();
    std::vector<AtlasPacker::Item> items;
    std::vector<Canvas> frames;
    bool ok = true;
    for (Picture& p : pictures) {
        Canvas canvas(p.width, p.height);
        p.draw(canvas);
        if (!preview.empty()) writePng(canvas, preview + "/" + baseName(p.name) + ".png");
        switch (p.kind) {
        case Picture::Kind::PNG_FILE:
            // The write stands left of && so that it runs even after an earlier failure; ok then
            // stays false for the exit code.
            ok = writePng(canvas, root + "/" + p.name, p.dither) && ok;
            break;
        case Picture::Kind::JPEG_FILE:
            ok = writeJpeg(canvas, root + "/" + p.name, kJpegQuality) && ok;
            break;
        case Picture::Kind::ATLAS_FRAME: {
            AtlasPacker::Item item;
            item.name = p.name;
            // The size stays that of the upright picture; only the canvas in frames is turned. A
            // 100 x 40 picture with rotated set is stored as 40 x 100 pixels and listed as
            // {100,40}.
            item.width = p.width;
            item.height = p.height;
            item.rotated = p.rotated;
            items.push_back(item);
            // items and frames grow together and are matched by index further down, so pack() must
            // leave the items in this order.
            frames.push_back(p.rotated ? canvas.rotatedClockwise() : canvas);
            break;
        }
        }
    }

    AtlasPacker packer(kAtlasWidth);
    // The picture files have been written by now; when packing fails, the run ends before the
    // atlas and its plist.
    if (!packer.pack(items) || packer.usedHeight() > kAtlasMaxHeight) {
        std::fprintf(stderr, "the atlas frames do not fit in %d x %d\n", kAtlasWidth, kAtlasMaxHeight);
        return 1;
    }
    const int height = nextPowerOfTwo(packer.usedHeight());
    Canvas atlas(kAtlasWidth, height);
    atlas.clear(RGBA());
    for (size_t i = 0; i < items.size(); ++i) {
        atlas.draw(frames[i], items[i].x, items[i].y);
        // The frame's own size is used here, not the item's, because a rotated canvas has width
        // and height swapped.
        extrude(atlas, items[i].x, items[i].y, frames[i].width(), frames[i].height());
    }
    ok = writePng(atlas, root + "/drawable/drawable.png", true) && ok;
    if (!preview.empty()) writePng(atlas, preview + "/atlas.png");
    std::ofstream(root + "/drawable/drawable.plist") << plist(items, kAtlasWidth, height);

    std::printf("%zu files, %zu atlas frames in %d x %d\n", pictures.size() - items.size(), items.size(), kAtlasWidth, height);
    return ok ? 0 : 1;
}
