#pragma once

// The catalogue's categories, as the "cat" field of every record numbers them. Any other number is
// a category the client does not know (no episode line, the "神秘" label).
enum Category : int {
    kCatFilm = 1,
    kCatSeries = 2,
    kCatVariety = 3,
    kCatAnimation = 4,
};

// Series and animation count episodes ("集") and can be finished.
inline bool isEpisodic(int cat) { return cat == kCatSeries || cat == kCatAnimation; }
