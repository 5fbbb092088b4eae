package com.quillon.nimbus.module.upgrade;

import com.quillon.nimbus.testing.Recorder;

public final class UpgradeProxy {
    private UpgradeProxy() {}

    public static void startUpgrade() {
        Recorder.record("UpgradeProxy.startUpgrade");
    }
}
