package com.quillon.nimbus;

import com.quillon.nimbus.model.PlayInfo;
import com.quillon.nimbus.testing.Recorder;

public final class AppActivity {
    private AppActivity() {}

    public static void startActivityFromNative(String activity, String arguments) {
        Recorder.record("AppActivity.startActivityFromNative|" + activity + "|" + arguments);
    }

    public static void startPlayActivityFromNative(PlayInfo info) {
        Recorder.record("AppActivity.startPlayActivityFromNative|" + info.describe());
        Recorder.recordObject(info);
    }
}
