import { renderToStaticMarkup } from "react-dom/server";
import { afterEach, describe, expect, it, vi } from "vitest";

import { DialogMessage, useFieldMessage } from "./DialogMessage";
import { Modal } from "./Modal";

function FieldWithMessage({ text }: { text: string }) {
  const { fieldProps, message } = useFieldMessage(text);
  return (
    <div>
      <label>
        订单编号
        <input {...fieldProps} />
      </label>
      {message}
    </div>
  );
}

const attribute = (html: string, element: string, name: string) =>
  new RegExp(`<${element}[^>]*\\s${name}="([^"]*)"`).exec(html)?.[1];

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("DialogMessage", () => {
  it.each([
    ["field", "请填写订单编号", "dialog-message dialog-message-field"],
    ["foot", "save order: database is locked", "dialog-message dialog-message-foot"],
  ] as const)("at the %s, an alert with the text as given", (place, text, className) => {
    const html = renderToStaticMarkup(<DialogMessage text={text} place={place} id="m" />);
    expect(attribute(html, "p", "role")).toBe("alert");
    expect(attribute(html, "p", "class")).toBe(className);
    expect(html).toContain(`<span>${text}</span>`);
  });

  it("draws nothing without text", () => {
    expect(renderToStaticMarkup(<DialogMessage text="" place="foot" />)).toBe("");
  });
});

describe("useFieldMessage", () => {
  it("marks the field invalid and described by the message, outside its label", () => {
    const html = renderToStaticMarkup(<FieldWithMessage text="请填写订单编号" />);
    const id = attribute(html, "p", "id");
    expect(id).toBeTruthy();
    expect(attribute(html, "input", "aria-describedby")).toBe(id);
    expect(attribute(html, "input", "aria-invalid")).toBe("true");
    // The label's text stays the field's name alone.
    expect(/<label>([^<]*)<input/.exec(html)?.[1]).toBe("订单编号");
    expect(html.indexOf("</label>")).toBeLessThan(html.indexOf('role="alert"'));
  });

  it("leaves a field without a message unmarked", () => {
    const html = renderToStaticMarkup(<FieldWithMessage text="" />);
    expect(html).toBe("<div><label>订单编号<input/></label></div>");
  });
});

describe("Modal", () => {
  it("shows its error as an alert inside the dialog, before the footer", () => {
    vi.stubGlobal("document", { activeElement: null });
    const html = renderToStaticMarkup(
      <Modal title="编辑订单" closeLabel="关闭订单编辑" onClose={() => undefined} error="订单保存失败" footer={<button type="button">保存订单</button>}>
        <p>内容</p>
      </Modal>,
    );
    const dialog = html.slice(html.indexOf('role="dialog"'));
    expect(dialog).toContain('role="alert"');
    expect(dialog.indexOf("订单保存失败")).toBeLessThan(dialog.indexOf("<footer"));
  });
});
