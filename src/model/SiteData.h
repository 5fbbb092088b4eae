/*
 * Stores the details of a play source as independent fields, with no checks between them. The text
 * getters return copies, so a result stays usable after the record is released or changed, at the
 * price of a string copy per call.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"

// One play source at one picture quality.
class SiteData : public engine::Ref {
public:
    static SiteData* create();
    SiteData() = default;
    ~SiteData() override;
    bool init() { return true; }

    std::string getName() const { return _name; }
    // A temporary argument is moved all the way into the field; a named string is copied once and
    // the caller's own stays unchanged.
    void setName(std::string name) { _name = std::move(name); }

    std::string getSite() const { return _site; }
    void setSite(std::string site) { _site = std::move(site); }

    std::string getUpinfo() const { return _upinfo; }
    void setUpinfo(std::string upinfo) { _upinfo = std::move(upinfo); }

    std::string getDefaultPlaylink() const { return _defaultPlaylink; }
    void setDefaultPlaylink(std::string defaultPlaylink) { _defaultPlaylink = std::move(defaultPlaylink); }

    std::string getXstm() const { return _xstm; }
    void setXstm(std::string xstm) { _xstm = std::move(xstm); }

    std::string getXstmExt() const { return _xstmExt; }
    void setXstmExt(std::string xstmExt) { _xstmExt = std::move(xstmExt); }

    std::string getQKey() const { return _qKey; }
    void setQKey(std::string qKey) { _qKey = std::move(qKey); }

    std::string getQName() const { return _qName; }
    void setQName(std::string qName) { _qName = std::move(qName); }

    int getQDefault() const { return _qDefault; }
    void setQDefault(int qDefault) { _qDefault = qDefault; }

private:
    std::string _name;
    std::string _site;
    std::string _upinfo;
    std::string _defaultPlaylink;
    std::string _xstm;
    std::string _xstmExt;
    std::string _qKey;
    std::string _qName;
    // Begins at 0, not at a separate "unset" value, so a record whose setter was not called reads
    // the same as one set to 0.
    int _qDefault = 0;
};
