#include "services/storage_token_source.h"

#include "services/storage_service.h"

QCoro::Task<std::optional<QString>> StorageTokenSource::readToken()
{
    return StorageService::getToken();
}
