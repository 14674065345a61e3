// One registration exchange the registrar is in the middle of.
#pragma once

#include <memory>
#include <string>

#include "protocol/reliable_dialog.h"
#include "server_endpoint.h"

namespace iax::server {

struct ServerEndpoint::Session {
    std::unique_ptr<protocol::ReliableDialog> link;
    std::string user;
    std::string challenge;
    bool release = false;
    bool answered = false; // REGACK or REGREJ sent: the session ends once it is acknowledged
    protocol::TimeMs expires = protocol::Never; // a client that vanished mid-exchange is forgotten
};

} // namespace iax::server
