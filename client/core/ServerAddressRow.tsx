// The sign-in card's address row: the "服务器设置" toggle, the address in use,
// and the panel where another service address is entered and saved.

interface ServerAddressRowProps {
  currentAddress: string;
  panelOpen: boolean;
  onTogglePanel: () => void;
  field: string;
  onFieldChange: (text: string) => void;
  onSave: () => void;
}

export function ServerAddressRow(props: ServerAddressRowProps) {
  const { currentAddress, panelOpen, onTogglePanel, field, onFieldChange, onSave } = props;
  return (
    <div class="server-row">
      <div class="server-line">
        <button type="button" class="link-btn" aria-expanded={panelOpen} onClick={onTogglePanel}>
          服务器设置
        </button>
        <span class="server-current" title="当前连接的后端地址">
          当前：{currentAddress}
        </span>
      </div>
      {panelOpen && (
        // Not a form: Enter in the address field neither saves nor signs in.
        <div class="server-panel">
          <input
            type="text"
            class="text-field"
            aria-label="服务器地址"
            placeholder="如 http://192.168.1.20:8000"
            autocomplete="url"
            spellcheck={false}
            value={field}
            onInput={(event) => onFieldChange(event.currentTarget.value)}
          />
          <button type="button" class="btn-ghost" onClick={onSave}>
            保存
          </button>
        </div>
      )}
    </div>
  );
}
