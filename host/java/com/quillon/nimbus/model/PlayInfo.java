package com.quillon.nimbus.model;

import java.util.ArrayList;

public final class PlayInfo {
    private ArrayList<VideoShortItem> shortList;
    private boolean shortListSet;
    private int isMini;
    private String cate;
    private String xstm;
    private String xstmExt;
    private String cover;
    private String title;

    public PlayInfo() {}

    public void setShortList(ArrayList<VideoShortItem> list) {
        shortList = list;
        shortListSet = true;
    }

    public void setIsMini(int value) { isMini = value; }
    public void setCate(String value) { cate = value; }
    public void setXstm(String value) { xstm = value; }
    public void setXstmExt(String value) { xstmExt = value; }
    public void setCover(String value) { cover = value; }
    public void setTitle(String value) { title = value; }

    public int shortListSize() { return shortList == null ? -1 : shortList.size(); }

    public String describe() {
        StringBuilder out = new StringBuilder();
        out.append("isMini=").append(isMini).append("|cate=").append(cate).append("|xstm=").append(xstm)
           .append("|xstmExt=").append(xstmExt).append("|cover=").append(cover).append("|title=").append(title)
           .append("|shortList=").append(shortListSet ? String.valueOf(shortList.size()) : "unset");
        if (shortListSet && shortList.size() <= 16) {
            for (VideoShortItem item : shortList) out.append("|").append(item.describe());
        }
        return out.toString();
    }
}
