#pragma once
// The server's route groups, one file each. A group registers its routes on the server and keeps
// to the shared answer forms of http_util.h; a new group (the online service's /v1/ routes) is a
// new file with its own add_..._routes and one line in server.cpp.
#include <httplib.h>

#include "server/context.h"

namespace zb::server {

void add_identify_routes(httplib::Server& svr, Context& ctx);  // POST /backend/identify
void add_board_routes(httplib::Server& svr, Context& ctx);     // /backend/boards/{board}/entries
void add_save_routes(httplib::Server& svr, Context& ctx);      // /backend/saves/...
void add_config_routes(httplib::Server& svr, Context& ctx);    // GET /backend/config
void add_update_routes(httplib::Server& svr, Context& ctx);    // GET /update

}  // namespace zb::server
