#pragma once

namespace httplib {
class Server;
}

namespace quellix::standin {

class ServerContext;

void installAuthRoutes(httplib::Server& http, ServerContext& context);
void installRestRoutes(httplib::Server& http, ServerContext& context);
void installStorageRoutes(httplib::Server& http, ServerContext& context);
// The storage's resumable (TUS) uploads of large files.
void installResumableUploadRoutes(httplib::Server& http, ServerContext& context);
void installFunctionRoutes(httplib::Server& http, ServerContext& context);
// The root page (the default site address) and, in development mode, the sent e-mails.
void installPageRoutes(httplib::Server& http, ServerContext& context);

}  // namespace quellix::standin
