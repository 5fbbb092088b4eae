package com.quillon.nimbus.imgloader;

import com.quillon.nimbus.testing.Recorder;

/** The host's image downloader: the native side asks for a URL, the host reports the file. */
public final class ImageLoaderHelper {
    private ImageLoaderHelper() {}

    public static void display(long request, String url, long view) {
        Recorder.record("ImageLoaderHelper.display|" + request + "|" + url + "|" + view);
    }

    public static native void loaderFinish(long request, String path);

    public static native void destory(long request);
}
