// The JSON form of a client: one field table for reading and writing.
#include "retainer/ledger/client_record.h"

namespace tv {
namespace {

const json::Fields<Client>& client_fields() {
  static const json::Fields<Client> fields = {
      {"id", &Client::id},
      {"name", &Client::name},
      {"project", &Client::project},
      {"projects", &Client::projects},
      {"invoiceTo", &Client::invoiceTo},
      {"invoiceCc", &Client::invoiceCc},
      {"invoiceBcc", &Client::invoiceBcc},
      {"billingContact", &Client::billingContact},
      {"billingAddress", &Client::billingAddress},
      {"purchaseOrder", &Client::purchaseOrder},
      {"hourlyRate", &Client::hourlyRate},
      {"billingModel", &Client::billingModel},
      {"retainerFee", &Client::retainerFee},
      {"retainerHours", &Client::retainerHours},
      {"rolloverHours", &Client::rolloverHours},
      {"warningPercent", &Client::warningPercent},
      {"active", &Client::active},
  };
  return fields;
}

}  // namespace

Status read_json(json::Source& src, Client& out) { return json::read_record(src, out, "Client", client_fields()); }

void write_json(json::Writer& w, const Client& in) { json::write_record(w, in, client_fields()); }

}  // namespace tv
