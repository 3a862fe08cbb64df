#pragma once
// The server's route groups, one file each. A group registers its routes on the server and keeps
// to the shared answer forms of http_util.h; a new group (the online service's /v1/ routes) is a
// new file with its own add_..._routes and one line in server.cpp.
#include "server/http.h"

#include "server/context.h"

namespace zb::server {

void add_identify_routes(Router& svr, Context& ctx);  // POST /backend/identify
void add_board_routes(Router& svr, Context& ctx);     // /backend/boards/{board}/entries
void add_save_routes(Router& svr, Context& ctx);      // /backend/saves/...
void add_config_routes(Router& svr, Context& ctx);    // GET /backend/config
void add_update_routes(Router& svr, Context& ctx);    // GET /update
void add_online_routes(Router& svr, Context& ctx);    // the online service's /v1/...

}  // namespace zb::server
