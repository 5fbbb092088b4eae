package com.quillon.nimbus.model;

public final class VideoShortItem {
    private String title;
    private String xstmExt;
    private String cover;
    private String link;
    private int duration;

    public VideoShortItem() {}

    public void setTitle(String value) { title = value; }
    public void setXstmExt(String value) { xstmExt = value; }
    public void setCover(String value) { cover = value; }
    public void setLink(String value) { link = value; }
    public void setDuration(int value) { duration = value; }

    public String describe() {
        return "[" + title + "," + xstmExt + "," + cover + "," + link + "," + duration + "]";
    }
}
