/*
 * Holds the plain values of one channel as a reference-counted object, so that engine containers
 * can share it. The setters store what they are given without checks, and init has nothing to
 * prepare and cannot fail.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/base/Ref.h"

// A channel tile of the home screen.
class Channel : public engine::Ref {
public:
    static Channel* create();
    Channel() = default;
    ~Channel() override;
    bool init() { return true; }

    int getIsMini() const { return _isMini; }
    void setIsMini(int isMini) { _isMini = isMini; }

    // The string getters return references into the channel: copy the text if it must outlive the
    // channel or the next setter call.
    const std::string& getChannelId() const { return _channelId; }
    void setChannelId(std::string channelId) { _channelId = std::move(channelId); }

    const std::string& getChannelName() const { return _channelName; }
    void setChannelName(std::string channelName) { _channelName = std::move(channelName); }

    const std::string& getBackground() const { return _background; }
    void setBackground(std::string background) { _background = std::move(background); }

    const std::string& getIcon() const { return _icon; }
    void setIcon(std::string icon) { _icon = std::move(icon); }

    int getPosition() const { return _position; }
    void setPosition(int position) { _position = position; }

private:
    int _isMini = 0;
    std::string _channelId;
    std::string _channelName;
    std::string _background;
    std::string _icon;
    int _position = 0;
};
