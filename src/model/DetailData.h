/*
 * Collects what is known about one video in a reference-counted record: plain values plus two
 * retaining lists. DetailDataReader fills it, first creating the record and then calling a setter
 * for each value and an add method for each list entry. Readers of the record get copies, so
 * changing a returned string or vector leaves the record as it was.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "model/RelateData.h"
#include "model/SiteData.h"

// One video's details with its related videos and its play sources (one entry per quality).
class DetailData : public engine::Ref {
public:
    static DetailData* create();
    DetailData() = default;
    ~DetailData() override;
    bool init() { return true; }

    int getCat() const { return _cat; }
    // The reader's field macros build setter names by pasting "set" to the accessor name in their
    // table, so renaming a setter here means changing its row there too.
    void setCat(int cat) { _cat = cat; }

    // The string getters return by value: the result stays valid after the record is released, at
    // the cost of a copy per call.
    std::string getId() const { return _id; }
    void setId(std::string id) { _id = std::move(id); }

    std::string getTitle() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }

    std::string getCover() const { return _cover; }
    void setCover(std::string cover) { _cover = std::move(cover); }

    std::string getWord() const { return _word; }
    void setWord(std::string word) { _word = std::move(word); }

    std::string getScore() const { return _score; }
    void setScore(std::string score) { _score = std::move(score); }

    std::string getUpinfo() const { return _upinfo; }
    void setUpinfo(std::string upinfo) { _upinfo = std::move(upinfo); }

    int getFinish() const { return _finish; }
    void setFinish(int finish) { _finish = finish; }

    int getSerieCount() const { return _serieCount; }
    void setSerieCount(int serieCount) { _serieCount = serieCount; }

    std::string getRemind() const { return _remind; }
    void setRemind(std::string remind) { _remind = std::move(remind); }

    std::string getActor() const { return _actor; }
    void setActor(std::string actor) { _actor = std::move(actor); }

    std::string getDirector() const { return _director; }
    void setDirector(std::string director) { _director = std::move(director); }

    std::string getMoviecat() const { return _moviecat; }
    void setMoviecat(std::string moviecat) { _moviecat = std::move(moviecat); }

    int getDuration() const { return _duration; }
    void setDuration(int duration) { _duration = duration; }

    std::string getArea() const { return _area; }
    void setArea(std::string area) { _area = std::move(area); }

    std::string getYear() const { return _year; }
    void setYear(std::string year) { _year = std::move(year); }

    std::string getVip() const { return _vip; }
    void setVip(std::string vip) { _vip = std::move(vip); }

    bool isHasYunpan() const { return _hasYunpan; }
    // Set by the reader when it meets a source whose site is "yunpan"; that source is also added
    // to the sites as a single entry.
    void setHasYunpan(bool hasYunpan) { _hasYunpan = hasYunpan; }

    // A new vector holding the same entries (each retained once more by the copy).
    engine::Vector<RelateData*> getExtData() const { return _relate; }
    // Retains the entry; a null entry is ignored.
    void addRelateData(RelateData* entry) {
        if (entry) _relate.pushBack(entry);
    }

    // A new vector holding the same entries (each retained once more by the copy).
    engine::Vector<SiteData*> getSites() const { return _sites; }
    // Retains the entry; a null entry is ignored.
    void addSite(SiteData* entry) {
        // Entries keep the order in which they were added. A source with three qualities arrives
        // here as three entries that share the source's own fields.
        if (entry) _sites.pushBack(entry);
    }

private:
    // Until a setter runs this is -1, which keeps an unset value apart from 0; the other numbers
    // start at 0.
    int _cat = -1;
    std::string _id;
    std::string _title;
    std::string _cover;
    std::string _word;
    std::string _score;
    std::string _upinfo;
    int _finish = 0;
    int _serieCount = 0;
    std::string _remind;
    std::string _actor;
    std::string _director;
    std::string _moviecat;
    int _duration = 0;
    std::string _area;
    std::string _year;
    // Kept as text, not as a bool: compare it with a string, since "false" is not empty.
    std::string _vip = "false";
    bool _hasYunpan = false;
    engine::Vector<RelateData*> _relate;
    engine::Vector<SiteData*> _sites;
};
