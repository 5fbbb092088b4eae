package com.quillon.nimbus.base;

import com.quillon.nimbus.testing.Recorder;

public final class NativeToast {
    private NativeToast() {}

    public static void show(String text, int duration) {
        Recorder.record("NativeToast.show|" + text + "|" + duration);
    }
}
