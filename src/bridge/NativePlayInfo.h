/*
 * Holds the fields of one play request as plain values behind simple accessors, and shares
 * ownership of its playlist entries through a retaining vector. The fields are public too, so code
 * can read or write them without the accessors.
 */
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "model/VideoList.h"

// A play request: what the host's player is to play, with an optional playlist.
class NativePlayInfo : public engine::Ref {
public:
    static NativePlayInfo* create();
    bool init() { return true; }

    // The string getters return references into the record, so copy the text if it must outlive
    // the record or a later set.
    const std::string& getCate() const { return cate; }
    void setCate(std::string value) { cate = std::move(value); }
    const std::string& getTitle() const { return title; }
    void setTitle(std::string value) { title = std::move(value); }
    int getIsMini() const { return isMini; }
    void setIsMini(int value) { isMini = value; }
    const std::string& getXstm() const { return xstm; }
    void setXstm(std::string value) { xstm = std::move(value); }
    const std::string& getXstmExt() const { return xstmExt; }
    void setXstmExt(std::string value) { xstmExt = std::move(value); }
    const std::string& getCover() const { return cover; }
    void setCover(std::string value) { cover = std::move(value); }

    std::string cate;
    std::string title;
    int isMini = 0;
    std::string xstm;
    std::string xstmExt;
    std::string cover;
    // Retains its entries; released with the record.
    engine::Vector<VideoList*> shortList;
};
