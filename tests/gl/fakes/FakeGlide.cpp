// A stand-in Glide library reporting FAKE_BOARDS boards.
#include <cstring>

extern "C" int grSstQueryBoards(void* info) {
    const int boards = FAKE_BOARDS;
    std::memcpy(info, &boards, sizeof boards);
    return 1;
}
