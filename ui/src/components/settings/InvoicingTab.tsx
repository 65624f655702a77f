// The settings dialog's "Invoicing" tab: currency, terms, tax, address, payment instructions and
// the invoice numbering with an example of the next number.

import { clampPercent, invoiceNumberExample, readNextInvoiceNumber } from '../../lib/invoiceSettings';
import { CurrencySelect } from '../controls/CurrencySelect';
import { fieldInputClass as input, FormField } from '../controls/FormField';
import { NumberInput } from '../controls/NumberInput';
import type { NumberRefusals } from '../controls/numberRefusals';
import type { ChangeSetting, SettingsForm } from './settingsForm';

/** The settings typed as numbers. */
export type SettingsNumberKey = 'taxRate' | 'nextInvoiceNumber';
export const settingsNumberKeys: SettingsNumberKey[] = ['taxRate', 'nextInvoiceNumber'];

export interface InvoicingTabProps {
  form: SettingsForm;
  change: ChangeSetting;
  /** Sets the code and the symbol of a picked currency together. */
  pickCurrency: (code: string, symbol: string) => void;
  refusals: NumberRefusals<SettingsNumberKey>;
}

export function InvoicingTab({ form, change, pickCurrency, refusals }: InvoicingTabProps) {
  return (
    <>
      <div className="grid grid-cols-[220px_1fr] gap-3">
        <FormField id="settings-currency" label="Currency">
          <CurrencySelect id="settings-currency" code={form.currencyCode} onPick={pickCurrency} />
        </FormField>
        <FormField id="settings-terms" label="Invoice terms">
          <input
            id="settings-terms"
            className={input}
            placeholder="Due on receipt"
            value={form.invoiceTerms}
            onChange={(e) => change('invoiceTerms', e.target.value)}
          />
        </FormField>
      </div>
      <div className="grid grid-cols-[1fr_120px] gap-3">
        <FormField id="settings-tax-label" label="Tax label">
          <input
            id="settings-tax-label"
            className={input}
            placeholder="Tax / VAT / GST"
            value={form.taxLabel}
            onChange={(e) => change('taxLabel', e.target.value)}
          />
        </FormField>
        <FormField id="settings-tax-rate" label="Tax %">
          <NumberInput
            id="settings-tax-rate"
            limits={{ min: 0, max: 100, step: 0.01 }}
            className={input}
            style="plain"
            value={form.taxRate}
            take={(read) => clampPercent(read, form.taxRate)}
            onValue={(value) => change('taxRate', value)}
            {...refusals.field('taxRate', 'Tax %')}
          />
        </FormField>
      </div>
      <FormField id="settings-address" label="Consultant address">
        <textarea
          id="settings-address"
          className={`${input} min-h-[68px] resize-y`}
          placeholder="Your business address"
          value={form.consultantAddress}
          onChange={(e) => change('consultantAddress', e.target.value)}
        />
      </FormField>
      <FormField id="settings-payment" label="Payment instructions">
        <textarea
          id="settings-payment"
          className={`${input} min-h-[68px] resize-y`}
          placeholder="Bank transfer, payment link, tax/VAT notes, or remittance instructions"
          value={form.paymentInstructions}
          onChange={(e) => change('paymentInstructions', e.target.value)}
        />
      </FormField>
      <div>
        <div className="grid grid-cols-[1fr_140px] gap-3">
          <FormField id="settings-prefix" label="Invoice number prefix">
            <input
              id="settings-prefix"
              className={input}
              placeholder="INV"
              value={form.invoiceNumberPrefix}
              onChange={(e) => change('invoiceNumberPrefix', e.target.value)}
            />
          </FormField>
          <FormField id="settings-next-number" label="Next invoice #">
            <NumberInput
              id="settings-next-number"
              limits={{ min: 1, step: 1 }}
              className={input}
              style="whole"
              value={form.nextInvoiceNumber}
              take={(read) => readNextInvoiceNumber(read, form.nextInvoiceNumber)}
              onValue={(value) => change('nextInvoiceNumber', value)}
              {...refusals.field('nextInvoiceNumber', 'Next invoice #')}
            />
          </FormField>
        </div>
        <p data-testid="invoice-example" className="mt-1 text-[11px] text-gray-500">
          {`New invoices get numbers like ${invoiceNumberExample(form.invoiceNumberPrefix, form.nextInvoiceNumber)} and keep them permanently. If an export was made in error, adjust Next invoice # before the next export.`}
        </p>
      </div>
    </>
  );
}
