#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace korva::db {
class Query;
}

namespace korva::produto {

// Composes the main barcode of a product from the EAN contract that covers its
// code: the contract, the code's last three digits and the GS1 check digit the
// server computes. Does nothing unless VALIDAR_EAN_PRODUTO is 1 and the
// product is new or has no barcode yet. Without a contract: information,
// `focaCodigo`, SilentAbort; the barcode stays as it was.
void GeraCodigoBarras(db::Query& produto, const std::function<void()>& focaCodigo);

// The GS1 check digit a GTIN-8/12/13/14 must end with; nothing for a code that
// is not 8, 12, 13 or 14 digits.
std::optional<int> digitoVerificadorGtin(const QString& codigo);

} // namespace korva::produto
