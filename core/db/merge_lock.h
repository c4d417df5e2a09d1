#pragma once
// The merge lock: held while a save walks the register, so that a change set of
// the watcher waits until the walk is over instead of landing in the middle of
// it. One lock for the whole program, user-interface thread only.
class ZamokSliyaniya {
public:
    ZamokSliyaniya() { ++schet(); }
    ~ZamokSliyaniya() { --schet(); }
    ZamokSliyaniya(const ZamokSliyaniya &) = delete;
    ZamokSliyaniya &operator=(const ZamokSliyaniya &) = delete;
    static bool zanyat() { return schet() > 0; }

private:
    static int &schet()
    {
        static int n = 0;
        return n;
    }
};
