#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

#include "audio_driver.h"

namespace iax::audio {

DeviceActivity::DeviceActivity() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

DeviceActivity::~DeviceActivity()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void DeviceActivity::signal()
{
    const std::uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
}

void DeviceActivity::waitFor(std::chrono::milliseconds timeout)
{
    // Without an eventfd the wait degrades to the timeout: the media thread
    // then keeps its own beat, as with a silent device.
    if (fd_ < 0) {
        std::this_thread::sleep_for(timeout);
        return;
    }
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, timeout.count() < 0 ? -1 : static_cast<int>(timeout.count())) <= 0)
        return;
    std::uint64_t count = 0;
    (void)!::read(fd_, &count, sizeof count);
}

void DeviceActivity::wait()
{
    // Without an eventfd nothing could wake us: poll for work a few times a second.
    waitFor(fd_ < 0 ? std::chrono::milliseconds(250) : std::chrono::milliseconds(-1));
}

} // namespace iax::audio
