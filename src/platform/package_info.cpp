/*
 * Gives the version and build number the build was made with; read always has a value.
 */
#include "platform/package_info.h"

PackageInfo BuildPackageInfo::buildValues()
{
    return {QStringLiteral(TOVIX_VERSION), QStringLiteral(TOVIX_BUILD_NUMBER),
            QStringLiteral("com.quorvantis.tovix")};
}

QCoro::Task<std::optional<PackageInfo>> BuildPackageInfo::read()
{
    co_return buildValues();
}
