// The sign-in screen: sign in or register with an invite code, choose whether
// the session is remembered, point the client at another service, and open
// the privacy policy. Wears the club's branding.
import { useRef, useState } from 'preact/hooks';
import { ApiError, errorMessage, login, register } from './api';
import { LogoBadge } from './LogoBadge';
import type { ClubSettings, User } from './records';
import { ServerAddressRow } from './ServerAddressRow';
import { getBaseUrl, getRememberChoice, saveSession, setBaseUrl } from './session';
import { isInShell, openExternalUrl } from './shell';
import { Spinner } from './Spinner';
import { TextField } from './TextField';

type Mode = 'login' | 'register';

const UNREACHABLE_HINT =
  '连不上服务器。若你在社团/实验室局域网内测，请点下方「服务器设置」，把地址改成发起人提供的 http://<内网IP>:8000';

interface SignInViewProps {
  settings: ClubSettings | null;
  onSignedIn: (user: User) => void;
}

function openPrivacyPolicy(address: string) {
  const url = `${address}/privacy`;
  try {
    if (isInShell()) openExternalUrl(url).catch(() => {});
    else window.open(url, '_blank', 'noopener');
  } catch {
    // Nothing to open it with: the link simply does nothing.
  }
}

export function SignInView({ settings, onSignedIn }: SignInViewProps) {
  const [mode, setMode] = useState<Mode>('login');
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [studentId, setStudentId] = useState('');
  const [inviteCode, setInviteCode] = useState('');
  const [remember, setRemember] = useState(getRememberChoice);
  const [panelOpen, setPanelOpen] = useState(false);
  const [addressField, setAddressField] = useState(getBaseUrl);
  const [currentAddress, setCurrentAddress] = useState(getBaseUrl);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [notice, setNotice] = useState('');
  // The state above changes only at the next render; this guards a second
  // submission that arrives before it.
  const busyNow = useRef(false);

  const switchMode = (next: Mode) => {
    setMode(next);
    setError('');
    setNotice('');
  };

  const submit = async (event: Event) => {
    event.preventDefault();
    const form = event.currentTarget as HTMLFormElement;
    if (!form.checkValidity()) {
      form.reportValidity();
      return;
    }
    if (busyNow.current) return;
    setError('');
    setNotice('');
    if (mode === 'register' && !inviteCode.trim()) {
      setError('注册需填写邀请码');
      return;
    }
    busyNow.current = true;
    setBusy(true);
    try {
      if (mode === 'login') {
        const answer = await login(username.trim(), password);
        saveSession(answer.token, answer.user, remember);
        onSignedIn(answer.user);
      } else {
        await register(username.trim(), password, studentId.trim(), inviteCode.trim());
        switchMode('login');
        setNotice('注册成功，请登录');
      }
    } catch (failure) {
      if (failure instanceof ApiError && failure.status === 0) {
        setPanelOpen(true);
        setError(UNREACHABLE_HINT);
      } else {
        setError(errorMessage(failure, '操作失败，请稍后重试'));
      }
    } finally {
      busyNow.current = false;
      setBusy(false);
    }
  };

  const saveAddress = () => {
    setBaseUrl(addressField);
    setCurrentAddress(getBaseUrl());
    setNotice('服务器地址已保存');
    setError('');
  };

  const registering = mode === 'register';

  return (
    <main class="signin">
      <div class="signin-box">
        <div class="signin-head">
          <LogoBadge settings={settings} />
          <h1 class="signin-title">{settings?.club_name || 'Korvane'}</h1>
          <p class="signin-sub">{settings?.welcome_text || '机器人竞赛项目知识传承平台'}</p>
        </div>

        <div class="signin-tabs" role="tablist">
          {(['login', 'register'] as const).map((tab) => (
            <button
              key={tab}
              type="button"
              role="tab"
              class={mode === tab ? 'signin-tab active' : 'signin-tab'}
              aria-selected={mode === tab}
              onClick={() => switchMode(tab)}
            >
              {tab === 'login' ? '登录' : '注册'}
            </button>
          ))}
        </div>

        <form class="signin-form" onSubmit={submit}>
          <TextField
            label="用户名"
            name="username"
            autocomplete="username"
            placeholder="请输入用户名"
            required
            value={username}
            onValue={setUsername}
          />
          <TextField
            label="密码"
            type="password"
            name="password"
            autocomplete={registering ? 'new-password' : 'current-password'}
            placeholder="请输入密码"
            required
            value={password}
            onValue={setPassword}
          />
          {registering ? (
            <>
              <TextField
                label="学号"
                name="student_id"
                autocomplete="off"
                placeholder="请输入学号（选填）"
                value={studentId}
                onValue={setStudentId}
              />
              <TextField
                label={
                  <>
                    邀请码<span class="required-mark" aria-hidden="true">*</span>
                  </>
                }
                name="invite_code"
                autocomplete="off"
                placeholder="请输入邀请码（必填）"
                required
                value={inviteCode}
                onValue={setInviteCode}
              />
            </>
          ) : (
            <label class="check-field">
              <input
                type="checkbox"
                checked={remember}
                onChange={(event) => setRemember(event.currentTarget.checked)}
              />
              记住登录态
            </label>
          )}

          {error ? (
            <div class="alert alert-error" role="alert">
              {error}
            </div>
          ) : (
            notice && (
              <div class="alert alert-ok" role="status">
                {notice}
              </div>
            )
          )}

          <button type="submit" class="btn-primary signin-submit" disabled={busy}>
            {busy ? (
              <>
                <Spinner />
                请稍候…
              </>
            ) : registering ? (
              '注 册'
            ) : (
              '登 录'
            )}
          </button>
        </form>

        <ServerAddressRow
          currentAddress={currentAddress}
          panelOpen={panelOpen}
          onTogglePanel={() => setPanelOpen((open) => !open)}
          field={addressField}
          onFieldChange={setAddressField}
          onSave={saveAddress}
        />

        <p class="privacy-note">
          注册/登录即代表同意
          <button type="button" class="link-btn" onClick={() => openPrivacyPolicy(currentAddress)}>
            《隐私政策》
          </button>
        </p>
      </div>
    </main>
  );
}
